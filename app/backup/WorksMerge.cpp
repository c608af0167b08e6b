/*
 * Merges archive items into the data folder, the cache folder and the preferences in three passes.
 * The first ranks the progress items with ProgressOf and gives up before any write if one does not
 * decode. The second decides file by file whether the archive's progress replaces the local one,
 * and notes the artworks it restored. The third handles SVG copies, previews and preferences; it
 * needs those notes to choose which previews to overwrite, so it must come after the second.
 */
#include "app/backup/WorksMerge.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/MPConstants.h"
#include "app/persistence/Utils.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"

namespace fs = std::filesystem;

namespace {

// Added to the shape count of a finished picture, so one number orders both cases: finished with
// 10 shapes gives 1099511627786, far above an unfinished one with 5000.
constexpr long long kFinished = 1ll << 40;

// Whole seconds, or 0 when stat fails, so on equal progress an item with a positive time then
// counts as newer.
int64_t ModifiedTime(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_mtime) : 0;
}

// Writes bytes at path and gives it the archive's modification time, so a later merge
// compares the same times.
bool WriteFile(const std::string& path, const std::string& bytes, int64_t mtime) {
  if (engine::AtomicFile::Write(path, bytes) != engine::FileError::None) return false;
  // Set after the write, which would otherwise leave the current time on the file. A failure to
  // set it is ignored, since the bytes are already in place.
  if (mtime > 0) {
    std::error_code error;
    auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(static_cast<time_t>(mtime)));
    fs::last_write_time(path, when, error);
  }
  return true;
}

// Moves path aside to path + ".old", replacing an older one.
bool KeepAside(const std::string& path) {
  std::error_code error;
  fs::rename(path, path + ".old", error);
  if (error) engine::Log::Error("[Backup] Could not keep " + path + " as .old: " + error.message());
  return !error;
}

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The daily saves of both sides, this machine's first, each artwork once.
std::string JoinDailySaves(const std::string& local, const std::string& incoming) {
  nlohmann::json mine = nlohmann::json::parse(local, nullptr, false);
  nlohmann::json theirs = nlohmann::json::parse(incoming, nullptr, false);
  // Unparsable text gives a discarded value, which is not an object. The incoming side is tested
  // first, so when neither side is usable the local text stays.
  if (!theirs.is_object() || !theirs.contains("HD_WALLPAPER") || !theirs["HD_WALLPAPER"].is_array()) return local;
  if (!mine.is_object() || !mine.contains("HD_WALLPAPER") || !mine["HD_WALLPAPER"].is_array()) return incoming;
  std::set<std::string> known;
  for (const auto& record : mine["HD_WALLPAPER"]) {
    if (record.is_object()) known.insert(HDWallpaper::FromJson(record).filename());
  }
  for (const auto& record : theirs["HD_WALLPAPER"]) {
    // insert reports true the first time a filename is seen, so this skips artworks already here
    // and repeats within the incoming list alike.
    if (record.is_object() && known.insert(HDWallpaper::FromJson(record).filename()).second)
      mine["HD_WALLPAPER"].push_back(record);
  }
  return mine.dump();
}

}  // namespace

std::string WorksMerge::Summary::Text() const {
  std::string text = Plural(restored.size(), "picture restored", "pictures restored") + ", " +
                     Plural(kept.size(), "kept as it was", "kept as they were");
  if (!failed.empty()) text += ", " + Plural(failed.size(), "could not be written", "could not be written");
  return text;
}

long long WorksMerge::ProgressOf(const std::string& bytes) {
  SVG::LoadResult read = SVG::Utils::DecodeProgress(bytes);
  if (read.error != SVG::LoadError::None) return -1;
  return (read.data.isCompleted ? kFinished : 0) + static_cast<long long>(read.data.coloredShapes.size());
}

WorksMerge::Summary WorksMerge::Merge(const std::vector<WorksArchive::Item>& items,
                                      const WorksArchive::Folders& folders, Plan* plan) {
  Summary summary;
  // Every progress file of the archive must read before anything is written.
  std::map<std::string, long long> incoming;
  for (const WorksArchive::Item& item : items) {
    if (item.folder != "progress") continue;
    long long progress = ProgressOf(item.bytes);
    if (progress < 0) {
      // Without a plan the caller gets just an empty summary, the same as for an archive with no
      // progress items.
      if (plan) *plan = {false, "the backup's progress file " + item.name + " does not read"};
      return summary;
    }
    incoming[item.name] = progress;
  }
  std::error_code error;
  fs::create_directories(folders.data, error);
  fs::create_directories(folders.cache, error);

  std::set<std::string> restoredArtworks;  // "fn" or "fn_freestyle": the previews that follow
  for (const WorksArchive::Item& item : items) {
    if (item.folder != "progress") continue;
    std::string path = folders.data + "/" + item.name;
    engine::FileReadResult local = engine::AtomicFile::Read(path, WorksArchive::kMaxEntryBytes);
    bool take = false;
    if (local.error == engine::FileError::NotFound) {
      take = true;
    } else if (local.Ok() && local.content == item.bytes) {
      // Identical bytes count as kept: no .old file is made and the local modification time stays.
      take = false;
    } else {
      // A local file that exists but cannot be read or decoded ranks -1, below any checked item.
      // With 40 shapes here and 55 in the archive the archive wins; at 40 each the later time
      // decides, and equal times keep the local file.
      long long mine = local.Ok() ? ProgressOf(local.content) : -1;
      long long theirs = incoming[item.name];
      take = theirs > mine || (theirs == mine && item.mtime > ModifiedTime(path));
    }
    if (!take) {
      summary.kept.push_back(item.name);
      continue;
    }
    // Must come before the write, which would replace the local progress. If the rename fails, the
    // local file is left as it is and the item counts as failed.
    if (local.error != engine::FileError::NotFound && !KeepAside(path)) {
      summary.failed.push_back(item.name);
      continue;
    }
    if (!WriteFile(path, item.bytes, item.mtime)) {
      summary.failed.push_back(item.name);
      continue;
    }
    summary.restored.push_back(item.name);
    std::string artwork = WorksArchive::ArtworkOf(item.name);
    restoredArtworks.insert(WorksArchive::IsFreestyleProgress(item.name) ? artwork + "_freestyle" : artwork);
  }

  for (const WorksArchive::Item& item : items) {
    std::string path = folders.cache + "/" + item.name;
    if (item.folder == "svg") {
      if (!engine::AtomicFile::Exists(path)) (void)WriteFile(path, item.bytes, item.mtime);
    } else if (item.folder == "previews") {
      std::string shows = item.name.substr(0, item.name.size() - 4);  // without ".png"
      // A preview is overwritten when its progress was taken above, so picture and progress match;
      // otherwise it just fills a gap. These cache writes do not show in the summary.
      if (restoredArtworks.count(shows) || !engine::AtomicFile::Exists(path)) (void)WriteFile(path, item.bytes, item.mtime);
    } else if (item.folder == "preferences") {
      // An empty stored value is treated like a missing one, so the archive's value is taken
      // whole.
      std::string local = engine::PlayerPrefs::GetString(item.name);
      if (item.name == MPConstants::DailySaves)
        engine::PlayerPrefs::SetString(item.name, local.empty() ? item.bytes : JoinDailySaves(local, item.bytes));
      else if (local.empty())
        engine::PlayerPrefs::SetString(item.name, item.bytes);
    }
  }
  if (plan) *plan = {};
  return summary;
}
