#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/persistence/PlayerArtworkData.h"
#include "engine/core/random.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/storage/atomic_file.h"

namespace SVG {

// Why a progress file could not be loaded.
enum class LoadError {
  None,          // the file was read
  NotFound,      // no file: the record holds the defaults (a warning was logged)
  UnsafeName,    // the file name was refused; nothing was read
  ReadFailed,    // the file exists but could not be read
  BadStream,     // not a binary stream whose root object is a string
  BadXml,        // the root string is not XML of the record
};

const char* LoadErrorName(LoadError error);

struct LoadResult {
  LoadError error = LoadError::None;
  PlayerArtworkData data;  // the record read, or the defaults when anything failed
  std::string detail;      // what was wrong with a damaged file
  // The record can be used: it was read, or no file exists and it holds the defaults.
  bool Ok() const { return error == LoadError::None || error == LoadError::NotFound; }
};

// File, text and view-box operations of the game over the data folder. A `file` argument
// is a bare file name inside the data folder; unsafe names are refused (see
// HdWallpaperExtension::IsSafeFileName).
class Utils {
 public:
  // Whether DataPath/file exists.
  static bool FileExist(std::string_view file);
  // The whole text of DataPath/filename, or nothing when it does not exist.
  static std::optional<std::string> GetSvgData(std::string_view filename);
  // Replaces the file at the full path filePath with content (atomically). Failures are
  // logged; the caller decides what a failed save means for it.
  [[nodiscard]] static engine::FileError SaveFile(const std::string& filePath, std::string_view content);
  // Deletes DataPath/file when it exists; true when it existed.
  static bool DeleteSave(std::string_view file);
  // Moves DataPath/file aside to file + suffix (".old": a changed artwork's progress;
  // ".bad": a damaged file), replacing an older one, and returns that name; empty when
  // there is no such file or it cannot be moved (logged).
  static std::string KeepAside(std::string_view file, std::string_view suffix = ".old");
  // Writes the record as the progress file DataPath/file: XML text inside a binary stream,
  // replaced atomically, so a failed save keeps the previous file. Failures are logged.
  [[nodiscard]] static engine::FileError SerializeAndSave(const PlayerArtworkData& toSerialize, std::string_view file);
  // Reads the progress file DataPath/file. A missing file logs "Could not find file at "
  // with the path and gives the defaults; a damaged one gives an error and the defaults
  // (logged unless logDamage is false: the caller says what it does about it).
  [[nodiscard]] static LoadResult DeserializeAndLoad(std::string_view file, bool logDamage = true);
  // The two layers of the progress file, for callers that hold the bytes themselves.
  // DecodeProgress logs nothing; the failure's reason is in detail.
  static std::string EncodeProgress(const PlayerArtworkData& record);
  [[nodiscard]] static LoadResult DecodeProgress(std::string_view bytes);

  // The first viewBox="x y w h" of the text (single spaces, double quotes); nothing when
  // it is absent, a token is not a number, or the scan runs past the end.
  static std::optional<engine::Rect> GetViewBox(std::string_view svgData);

  // Rearranges list in place at random (one byte of the kernel's strong random source
  // per step) and returns the arrangement: afterwards element j is the element that
  // was at position result[j], so ReapplyShuffle(former list, result) repeats it.
  template <typename T>
  static std::vector<int> Shuffle(std::vector<T>& list) {
    std::vector<int> idx(list.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    for (size_t m = list.size(); m > 1;) {
      uint8_t b = 0;
      engine::Random::StrongBytes(&b, 1);
      size_t k = b % m;
      --m;
      std::swap(list[k], list[m]);
      std::swap(idx[k], idx[m]);
    }
    return idx;
  }
  // The list rearranged by a stored arrangement: element j is list[listReference[j]].
  // Entries that name no element of list are skipped, so the result never reads past
  // the list (and is then shorter than listReference).
  template <typename T>
  static std::vector<T> ReapplyShuffle(const std::vector<T>& list, const std::vector<int>& listReference) {
    std::vector<T> out;
    out.reserve(listReference.size());
    for (int index : listReference)
      if (index >= 0 && static_cast<size_t>(index) < list.size()) out.push_back(list[static_cast<size_t>(index)]);
    return out;
  }

  // Records that the player went to rate the app ("RateApp" = 1) and opens RateUrl();
  // false when no program could open it.
  static bool OnRateApp();
  // The pages behind "Rate us" and "Share the app": the settings links.rate and
  // links.share, the project's homepage by default; "store" names GetAppUrl().
  static std::string RateUrl();
  static std::string ShareUrl();
  // Whether the player has not gone to rate the app yet.
  static bool NonRateApp();
  // The app's store page: Settings "store.appDetailsUrl" with the app's identifier as "id=".
  static std::string GetAppUrl();

  // An HTML colour ("#C17DC8") through the engine's parser; opaque white when it does not read.
  static engine::Color GetColorFromHex(std::string_view hex) {
    return engine::Color::TryParseHtmlString(hex).value_or(engine::Color::White());
  }

  // The URL with the secure scheme: when its first five characters are not "https", an
  // "s" goes in after the fourth ("http://a" -> "https://a"). Catalogue addresses are
  // absolute http or https URLs; one shorter than four characters is returned as it is.
  static std::string HandleSafeUrlHttp(std::string_view url) {
    std::string out(url);
    if (out.size() >= 4 && out.compare(0, 5, "https") != 0) out.insert(4, 1, 's');
    return out;
  }
};

}  // namespace SVG
