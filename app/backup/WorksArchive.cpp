/*
 * Packs the player's works into one zip with a manifest and reads such a zip back. Collect gathers
 * progress files, the artwork files that belong to them and the preferences as items; Build writes
 * those items with their sizes and checksums. Load goes from cheap checks to costly ones: the
 * file's size, then the zip's directory, then the manifest, then each entry's content. Its first
 * failed check ends the reading with a result that holds no items. Both sides share the folder
 * names and limits, so a change to one side must be matched in the other.
 */
#include "app/backup/WorksArchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "app/common/MPConstants.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/content_hash.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/zip_archive.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProgressSuffix = ".tpx";
// This ends in kProgressSuffix too, so code that tells the two apart has to test this one first.
constexpr std::string_view kFreestyleSuffix = "_freestyle.tpx";
// Load refuses an entry in any other folder, so a folder added to Collect must be added here as
// well, or the new backups could not be restored.
const std::set<std::string> kFolders = {"progress", "svg", "previews", "preferences"};

int64_t ModifiedTime(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;
}

// Appends folder/name when path holds a regular file that reads.
void AddFile(std::vector<WorksArchive::Item>& items, const std::string& folder, const std::string& name,
             const std::string& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link is skipped instead of the file it points to
  // being packed. A missing file is skipped the same way, which makes SVG copies and previews
  // optional.
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return;
  // The limit passed is the one Load sets for an entry.
  engine::FileReadResult read = engine::AtomicFile::Read(path, WorksArchive::kMaxEntryBytes);
  if (!read.Ok()) return;
  items.push_back({folder, name, std::move(read.content), ModifiedTime(path)});
}

std::string CreatedText() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Starts from an empty result, so items that Load had already verified are not handed on with an
// error. The version stays 0 until the manifest's has been read.
WorksArchive::LoadResult Refuse(WorksArchive::Error error, std::string message, int version = 0) {
  WorksArchive::LoadResult result;
  result.error = error;
  result.message = std::move(message);
  result.version = version;
  return result;
}

// folder/name with a known folder and a bare, safe name: no "..", no absolute path, no
// further folders.
bool SplitPath(const std::string& path, std::string& folder, std::string& name) {
  // Cuts at the first slash, so "svg/a/b" gives the name "a/b", which the name check then has to
  // reject.
  size_t slash = path.find('/');
  if (slash == std::string::npos) return false;
  folder = path.substr(0, slash);
  name = path.substr(slash + 1);
  return kFolders.count(folder) && HdWallpaperExtension::IsSafeFileName(name);
}

}  // namespace

bool WorksArchive::IsFreestyleProgress(const std::string& progressName) {
  return progressName.ends_with(kFreestyleSuffix);
}

std::string WorksArchive::ArtworkOf(const std::string& progressName) {
  // The longer suffix goes first: "42.svg_freestyle.tpx" has 20 characters, and taking off 14
  // leaves "42.svg". In the other order only ".tpx" would go and "42.svg_freestyle" would remain.
  if (IsFreestyleProgress(progressName)) return progressName.substr(0, progressName.size() - kFreestyleSuffix.size());
  if (progressName.ends_with(kProgressSuffix)) return progressName.substr(0, progressName.size() - kProgressSuffix.size());
  return progressName;
}

const std::vector<std::string>& WorksArchive::PreferenceKeys() {
  static const std::vector<std::string> keys = {std::string(MPConstants::PlayerData),
                                                std::string(MPConstants::DailySaves)};
  return keys;
}

std::vector<WorksArchive::Item> WorksArchive::Collect(const Folders& folders) {
  std::vector<std::string> progressNames;
  std::error_code error;
  // With the error argument, a missing data folder gives an empty loop instead of an exception;
  // the result then holds at most the preferences.
  for (const auto& entry : fs::directory_iterator(folders.data, error)) {
    std::error_code fileError;
    if (!entry.is_regular_file(fileError) || entry.is_symlink(fileError)) continue;
    std::string name = entry.path().filename().string();
    if (name.ends_with(kProgressSuffix) && HdWallpaperExtension::IsSafeFileName(name)) progressNames.push_back(name);
  }
  // A directory is listed in no fixed order; sorting gives the same files the same order in each
  // archive.
  std::sort(progressNames.begin(), progressNames.end());
  std::vector<Item> items;
  std::set<std::string> artworks;
  int damaged = 0;
  for (const std::string& name : progressNames) {
    AddFile(items, "progress", name, folders.data + "/" + name);
    // AddFile does not say when it skips a file, so the last item's name tells whether this one
    // went in. Names within one folder are unique, so an earlier item cannot match by chance.
    if (items.empty() || items.back().name != name) continue;
    // A damaged progress file would make the whole backup refuse to restore.
    if (SVG::Utils::DecodeProgress(items.back().bytes).error != SVG::LoadError::None) {
      items.pop_back();
      ++damaged;
      continue;
    }
    // A set, because "42.svg.tpx" and "42.svg_freestyle.tpx" share the artwork "42.svg", and Load
    // refuses an archive that lists a path twice. Damaged progress does not get this far, so it
    // brings in no artwork files.
    artworks.insert(ArtworkOf(name));
  }
  if (damaged > 0)
    engine::Log::Warning("[Backup] " + std::to_string(damaged) + " damaged progress file(s) left out of the backup");
  for (const std::string& artwork : artworks) {
    // Cutting the suffix makes a new name that has to pass by itself: a file called just ".tpx"
    // would leave an empty one.
    if (!HdWallpaperExtension::IsSafeFileName(artwork)) continue;
    AddFile(items, "svg", artwork, folders.cache + "/" + artwork);
    for (const std::string& preview : {artwork + ".png", artwork + "_freestyle.png"})
      AddFile(items, "previews", preview, folders.cache + "/" + preview);
  }
  for (const std::string& key : PreferenceKeys()) {
    std::string value = engine::PlayerPrefs::GetString(key);
    // A key without a value is left out, so it does not travel as an empty text. Preferences have
    // no file time, hence the 0.
    if (!value.empty()) items.push_back({"preferences", key, std::move(value), 0});
  }
  return items;
}

std::optional<std::string> WorksArchive::Build(const std::vector<Item>& items, std::string* detail) {
  nlohmann::json files = nlohmann::json::array();
  // Load compares these fields with the entries, so they must describe exactly the bytes added to
  // the zip below. The size is written as an unsigned number, the only kind Load accepts.
  for (const Item& item : items)
    files.push_back({{"path", item.Path()},
                     {"size", item.bytes.size()},
                     {"sha256", engine::ContentHash::Sha256Hex(item.bytes)},
                     {"mtime", item.mtime}});
  nlohmann::json manifest = {{"format", kFormatName}, {"version", kFormatVersion}, {"created", CreatedText()},
                             {"files", std::move(files)}};
  engine::ZipWriter writer;
  writer.Add(std::string(kManifestName), manifest.dump(1));
  // The third argument is false for previews alone, which are PNG files and so already compressed.
  for (const Item& item : items)
    writer.Add(item.Path(), item.bytes, item.folder != "previews", item.mtime);
  return writer.Finish(detail);
}

WorksArchive::LoadResult WorksArchive::Load(const std::string& path) {
  std::error_code error;
  auto status = fs::status(path, error);
  // Any failure to examine the path, denied access included, is reported as NotFound.
  if (error || !fs::exists(status)) return Refuse(Error::NotFound, "no backup at " + path);
  if (!fs::is_regular_file(status)) return Refuse(Error::NotArchive, path + " is not a file");
  uint64_t fileSize = fs::file_size(path, error);
  if (error || fileSize > kMaxArchiveBytes)
    return Refuse(Error::TooLarge, path + " is " + std::to_string(fileSize) + " bytes, more than a backup may be (" +
                                       std::to_string(kMaxArchiveBytes) + ")");
  std::string detail;
  std::unique_ptr<engine::ZipReader> reader = engine::ZipReader::Open(path, &detail);
  if (!reader) return Refuse(Error::NotArchive, path + " is not a readable backup (" + detail + ")");

  // Everything the central directory says is checked before a byte of content is read.
  const auto& entries = reader->Entries();
  // One more than kMaxEntries, to leave room for the manifest.
  if (entries.size() > kMaxEntries + 1)
    return Refuse(Error::TooLarge, path + " holds " + std::to_string(entries.size()) + " entries, more than a backup may");
  uint64_t total = 0;
  for (const engine::ZipEntryInfo& entry : entries) {
    std::string folder, name;
    if (entry.isLink) return Refuse(Error::UnsafeEntry, path + ": entry " + entry.name + " is a link");
    if (entry.name != kManifestName && !SplitPath(entry.name, folder, name))
      return Refuse(Error::UnsafeEntry, path + ": entry " + entry.name + " is outside the backup's layout");
    if (entry.size > kMaxEntryBytes)
      return Refuse(Error::TooLarge, path + ": entry " + entry.name + " is " + std::to_string(entry.size) + " bytes");
    // Each size is bounded before it is added and the loop ends once the total is over, so the sum
    // cannot overflow. Sixteen entries of 64 MiB make exactly the 1 GiB allowed; one byte more is
    // refused.
    total += entry.size;
    if (total > kMaxTotalBytes)
      return Refuse(Error::TooLarge, path + " unpacks to more than " + std::to_string(kMaxTotalBytes) + " bytes");
  }

  std::optional<size_t> manifestAt = reader->Find(kManifestName);
  if (!manifestAt) return Refuse(Error::NotArchive, path + " has no " + std::string(kManifestName));
  // The manifest has a tighter limit than other entries, 16 MiB instead of 64.
  std::optional<std::string> manifestText = reader->Read(*manifestAt, kMaxManifestBytes, &detail);
  if (!manifestText) return Refuse(Error::Damaged, path + ": " + detail);
  nlohmann::json manifest = nlohmann::json::parse(*manifestText, nullptr, false);
  if (!manifest.is_object() || manifest.value("format", std::string()) != kFormatName ||
      !manifest.contains("version") || !manifest["version"].is_number_integer())
    return Refuse(Error::NotArchive, path + " is not a works backup (its manifest does not read)");
  int version = manifest["version"].get<int>();
  // Tested before the files list, so a newer format that lays out its manifest differently still
  // gets the request to update.
  if (version > kFormatVersion)
    return Refuse(Error::NewerFormat,
                  path + " was written in backup format version " + std::to_string(version) +
                      "; this game reads up to version " + std::to_string(kFormatVersion) + ": update the game first",
                  version);
  if (version < 1 || !manifest.contains("files") || !manifest["files"].is_array())
    return Refuse(Error::NotArchive, path + " is not a works backup (version " + std::to_string(version) + ")", version);

  LoadResult result;
  result.version = version;
  std::set<std::string> listed;
  for (const nlohmann::json& file : manifest["files"]) {
    if (!file.is_object() || !file.contains("path") || !file["path"].is_string() || !file.contains("size") ||
        !file["size"].is_number_unsigned() || !file.contains("sha256") || !file["sha256"].is_string())
      return Refuse(Error::Damaged, path + ": a manifest entry does not read", version);
    std::string entryPath = file["path"].get<std::string>();
    Item item;
    if (!SplitPath(entryPath, item.folder, item.name))
      return Refuse(Error::UnsafeEntry, path + ": manifest entry " + entryPath + " is outside the backup's layout", version);
    if (!listed.insert(entryPath).second)
      return Refuse(Error::Damaged, path + ": " + entryPath + " is listed twice", version);
    std::optional<size_t> at = reader->Find(entryPath);
    if (!at) return Refuse(Error::Damaged, path + ": " + entryPath + " is missing", version);
    // Compared before the entry is read, so a mismatch costs no unpacking.
    if (entries[*at].size != file["size"].get<uint64_t>())
      return Refuse(Error::Damaged, path + ": " + entryPath + " is not the size the manifest says", version);
    std::optional<std::string> bytes = reader->Read(*at, kMaxEntryBytes, &detail);
    if (!bytes) return Refuse(Error::Damaged, path + ": " + detail, version);
    if (engine::ContentHash::Sha256Hex(*bytes) != file["sha256"].get<std::string>())
      return Refuse(Error::Damaged, path + ": " + entryPath + " does not match its checksum", version);
    item.bytes = std::move(*bytes);
    // The time is optional; without it the item keeps 0.
    if (file.contains("mtime") && file["mtime"].is_number_integer()) item.mtime = file["mtime"].get<int64_t>();
    result.items.push_back(std::move(item));
  }
  // The loop above shows that each listed file is in the zip; this one checks the reverse, so an
  // entry without a checksum cannot go unnoticed.
  for (const engine::ZipEntryInfo& entry : entries)
    if (entry.name != kManifestName && !listed.count(entry.name))
      return Refuse(Error::Damaged, path + ": " + entry.name + " is not in the manifest", version);
  return result;
}
