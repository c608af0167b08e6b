/*
 * Moves the files that may live in the cache from one folder to another, file by file and without
 * descending into subfolders. The name alone decides whether a file goes, and a file that cannot
 * be moved is counted while the walk goes on.
 */
#include "app/persistence/DataFolders.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"

namespace fs = std::filesystem;

bool DataFolders::BelongsInCache(const std::string& fileName) {
  if (fileName.empty() || fileName[0] == '.') return false;
  for (const char* kept : {".tpx", ".log", ".sqlite3", ".sqlite3-wal", ".sqlite3-shm"})
    if (fileName.ends_with(kept)) return false;
  return !fileName.ends_with(engine::AtomicFile::kTemporarySuffix);
}

int DataFolders::MoveToCache(const std::string& dataFolder, const std::string& cacheFolder) {
  std::error_code error;
  // Compares the folders themselves, so two spellings of one folder count as the same. A cache
  // folder that does not exist yet compares as different, and the move goes ahead.
  if (dataFolder.empty() || cacheFolder.empty() || fs::equivalent(dataFolder, cacheFolder, error)) return 0;
  int moved = 0, kept = 0;
  for (const auto& entry : fs::directory_iterator(dataFolder, error)) {
    std::error_code fileError;
    if (!entry.is_regular_file(fileError)) continue;
    std::string name = entry.path().filename().string();
    if (!BelongsInCache(name)) continue;
    fs::path target = fs::path(cacheFolder) / name;
    // Must come before the rename, which on Linux would replace the file already there.
    if (fs::exists(target, fileError)) {
      ++kept;
      continue;
    }
    fs::create_directories(cacheFolder, fileError);
    fs::rename(entry.path(), target, fileError);
    if (fileError) {
      // Another file system: copy whole, then remove the old one.
      fileError.clear();
      fs::copy_file(entry.path(), target, fileError);
      if (!fileError) fs::remove(entry.path(), fileError);
    }
    if (fileError) ++kept;
    else ++moved;
  }
  if (moved > 0)
    engine::Log::Info("[Storage] Moved " + std::to_string(moved) + " downloads and previews from " + dataFolder +
                      " to the cache folder " + cacheFolder +
                      (kept ? " (" + std::to_string(kept) + " left where they were)" : ""));
  return moved;
}
