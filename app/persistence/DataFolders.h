#pragma once

#include <string>

// The one-time move of an older data folder's downloads and previews into the cache
// folder, once the two are apart (an installed game: XDG_DATA_HOME and XDG_CACHE_HOME).
// Progress files (.tpx), the log, folders and the atomic writer's leftovers stay; a file
// already in the cache under the same name is left where it is, so nothing is lost.
class DataFolders {
 public:
  // Moves what belongs to the cache; returns how many files moved and logs one line
  // when any did. Nothing to do when the folders are the same.
  static int MoveToCache(const std::string& dataFolder, const std::string& cacheFolder);
  // Whether a data folder's file name belongs in the cache.
  static bool BelongsInCache(const std::string& fileName);
};
