/*
 * Stores progress files in the data folder, reads the view box out of SVG text and builds the
 * links for rating and sharing. Calls that take a bare file name turn it into a path through
 * PathOf, which refuses unsafe names, whereas SaveFile takes a finished path. A progress record
 * passes through two layers, XML inside a binary stream holding one string, and loading undoes
 * them in reverse, with an error value that tells which layer failed.
 */
#include "app/persistence/Utils.h"

#include <filesystem>

#include "app/persistence/HdWallpaperExtension.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/storage/nrbf_stream.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/xml_document.h"
#include "engine/storage/xml_text.h"

namespace SVG {

namespace {

constexpr std::string_view kRateAppKey = "RateApp";
constexpr std::string_view kDefaultAppDetailsUrl = "https://play.google.com/store/apps/details?id=";

// DataPath/file, or empty (with one log line) for an unsafe name.
std::string PathOf(std::string_view file) {
  if (!HdWallpaperExtension::CheckFileName(file)) return {};
  return HdWallpaperExtension::DataPath() + "/" + std::string(file);
}

}  // namespace

const char* LoadErrorName(LoadError error) {
  switch (error) {
    case LoadError::None: return "none";
    case LoadError::NotFound: return "no file";
    case LoadError::UnsafeName: return "unsafe file name";
    case LoadError::ReadFailed: return "cannot read the file";
    case LoadError::BadStream: return "not a progress stream";
    case LoadError::BadXml: return "not progress XML";
  }
  return "unknown";
}

bool Utils::FileExist(std::string_view file) {
  std::string path = PathOf(file);
  return !path.empty() && engine::AtomicFile::Exists(path);
}

// A missing file is an ordinary answer and is not logged; other read failures are. Both give
// nothing to the caller.
std::optional<std::string> Utils::GetSvgData(std::string_view filename) {
  std::string path = PathOf(filename);
  if (path.empty()) return std::nullopt;
  engine::FileReadResult read = engine::AtomicFile::Read(path);
  if (read.error == engine::FileError::NotFound) return std::nullopt;
  if (!read.Ok()) {
    engine::Log::Error("[Storage] Cannot read " + path + ": " + engine::FileErrorName(read.error));
    return std::nullopt;
  }
  return std::move(read.content);
}

engine::FileError Utils::SaveFile(const std::string& filePath, std::string_view content) {
  if (filePath.empty()) {
    engine::Log::Error("[Storage] SaveFile was given no path; nothing written");
    return engine::FileError::OpenFailed;
  }
  return engine::AtomicFile::Write(filePath, content);
}

// True tells that a file was there, not that it is gone: a failed removal is only logged.
bool Utils::DeleteSave(std::string_view file) {
  if (!FileExist(file)) return false;
  std::string path = PathOf(file);
  if (!engine::AtomicFile::Remove(path)) engine::Log::Error("[Storage] Cannot delete " + path);
  return true;
}

// Keeping "a.tpx" with the suffix ".old" renames it to "a.tpx.old" and returns that bare name, not
// a path. The new name is checked as well, so a suffix ending in the temporary files' ending is
// refused and the file stays put.
std::string Utils::KeepAside(std::string_view file, std::string_view suffix) {
  std::string kept = std::string(file) + std::string(suffix);
  std::string from = PathOf(file), to = PathOf(kept);
  if (from.empty() || to.empty() || !FileExist(file)) return {};
  std::error_code error;
  std::filesystem::rename(from, to, error);  // replaces an older kept file in one step
  if (error) {
    engine::Log::Error("[Storage] Cannot move " + from + " to " + to + ": " + error.message());
    return {};
  }
  return kept;
}

std::string Utils::EncodeProgress(const PlayerArtworkData& record) {
  return engine::NrbfStream::WriteStringRoot(engine::XmlDocument::Write(record.ToXml()));
}

// Each layer is read only when the one outside it was sound. BadXml covers both text that does not
// parse and a tree that does not fit the record. On failure the result carries a default record,
// never a partly read one.
LoadResult Utils::DecodeProgress(std::string_view bytes) {
  engine::NrbfStringResult stream = engine::NrbfStream::ReadStringRoot(bytes);
  if (!stream.Ok()) return {LoadError::BadStream, {}, engine::NrbfErrorName(stream.error)};
  engine::XmlParseResult xml = engine::XmlDocument::Parse(stream.text);
  if (!xml.Ok()) return {LoadError::BadXml, {}, xml.message};
  LoadResult result;
  PlayerArtworkData::XmlReadResult mapped = result.data.FromXml(xml.root);
  if (mapped.error != PlayerArtworkData::XmlReadError::None) return {LoadError::BadXml, {}, mapped.message};
  return result;
}

// A refused name reports OpenFailed, the same value SaveFile gives for an empty path.
engine::FileError Utils::SerializeAndSave(const PlayerArtworkData& toSerialize, std::string_view file) {
  std::string path = PathOf(file);
  if (path.empty()) return engine::FileError::OpenFailed;
  return engine::AtomicFile::Write(path, EncodeProgress(toSerialize));
}

LoadResult Utils::DeserializeAndLoad(std::string_view file, bool logDamage) {
  std::string path = PathOf(file);
  if (path.empty()) return {LoadError::UnsafeName, {}, "unsafe file name"};
  engine::FileReadResult read = engine::AtomicFile::Read(path);
  if (read.error == engine::FileError::NotFound) {
    engine::Log::Warning("Could not find file at " + path);
    return {LoadError::NotFound, {}, {}};
  }
  if (!read.Ok()) {
    engine::Log::Error("[Storage] Cannot read " + path + ": " + engine::FileErrorName(read.error));
    return {LoadError::ReadFailed, {}, engine::FileErrorName(read.error)};
  }
  LoadResult result = DecodeProgress(read.content);
  // logDamage silences only this line; a missing or unreadable file is logged either way.
  if (!result.Ok() && logDamage) engine::Log::Error("[Storage] Progress file " + path + " is damaged: " + result.detail);
  return result;
}

// For viewBox="0 0 100 50" the start lands behind the opening quote, the first three numbers end
// at a space and the last at the closing quote, giving Rect(0, 0, 100, 50). Without the attribute
// reading starts at the beginning, so a bare 0 0 100 50" works too. Two spaces in a row make an
// empty token and give nothing.
std::optional<engine::Rect> Utils::GetViewBox(std::string_view svgData) {
  constexpr std::string_view kAttribute = "viewBox=";
  size_t start = 0;
  if (size_t at = svgData.find(kAttribute); at != std::string_view::npos) start = at + kAttribute.size() + 1;
  float values[4];
  for (int token = 0; token < 4; ++token) {
    // Text that ends right after viewBox= puts start one past the end, where substr would throw.
    if (start > svgData.size()) return std::nullopt;
    size_t end = svgData.find(token < 3 ? ' ' : '"', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view text = svgData.substr(start, end - start);
    // Tokens are whole numbers of the invariant culture; no white space inside.
    if (text.empty() || text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    std::optional<float> value = engine::XmlText::ParseFloat(text);
    if (!value) return std::nullopt;
    values[token] = *value;
    start = end + 1;
  }
  return engine::Rect(values[0], values[1], values[2], values[3]);
}

// The flag is stored before the link opens, so NonRateApp turns false even when opening fails.
bool Utils::OnRateApp() {
  engine::PlayerPrefs::SetInt(kRateAppKey, 1);
  return engine::Device::OpenURL(RateUrl());
}

namespace {
std::string LinkSetting(std::string_view key) {
  // The value "store" is a keyword for the app's store page; other values are used as the link
  // itself, and the homepage stands in when the setting is absent.
  std::string value = engine::Settings::GetString(key, engine::Application::Homepage());
  return value == "store" ? Utils::GetAppUrl() : value;
}
}  // namespace

std::string Utils::RateUrl() { return LinkSetting("links.rate"); }
std::string Utils::ShareUrl() { return LinkSetting("links.share"); }

bool Utils::NonRateApp() { return engine::PlayerPrefs::GetInt(kRateAppKey, 0) == 0; }

std::string Utils::GetAppUrl() {
  std::string base = engine::Settings::GetString("store.appDetailsUrl", kDefaultAppDetailsUrl);
  // Makes the base end in id= so the identifier can follow directly: "page" becomes "page?id=",
  // "page?hl=en" becomes "page?hl=en&id=", and the default base is left as it is.
  if (!base.ends_with("id=")) base += base.find('?') == std::string::npos ? "?id=" : "&id=";
  return base + engine::Application::Identifier();
}

}  // namespace SVG
