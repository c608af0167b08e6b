#pragma once

#include <string>
#include <string_view>

#include "app/catalogue/records/HDWallpaper.h"

// File names of an artwork (progress files in the data folder; downloaded SVG copies and
// previews in the cache folder), and list operations keyed by `filename`.
// An artwork's file name comes from the network, so every operation that builds a path
// refuses an unsafe one (see IsSafeFileName) with one log line and an empty path.
class HdWallpaperExtension {
 public:
  // The app's persistent data folder (engine::Application::DataPath()).
  static const std::string& DataPath();
  // Where downloads and previews go (engine::Application::CachePath(): the data folder
  // when one was given, else $XDG_CACHE_HOME/numbrush).
  static const std::string& CachePath();

  // A bare file name: not empty, ".", "..", not ending in ".tmp" (the atomic writer's
  // temporary files, removed at start-up), and without "/", "\\" or control characters.
  static bool IsSafeFileName(std::string_view fileName);
  // IsSafeFileName, logging "[Storage] Refusing unsafe file name ..." when it fails, once
  // per name and data folder (at most kRefusedNamesRemembered names are remembered).
  static bool CheckFileName(std::string_view fileName);
  static constexpr size_t kRefusedNamesRemembered = 256;

  // fn + ".png" when isPng, else fn.
  static std::string ArtName(const HDWallpaper& wallpaper, bool isPng);
  // CachePath + "/" + ArtName; empty for an unsafe name.
  static std::string LocalPath(const HDWallpaper& wallpaper, bool isPng);
  static std::string LocalPath(std::string_view fileName, bool isPng);
  // fn + "_freestyle.tpx" when isFreestyle, else fn + ".tpx".
  static std::string PlayerName(const HDWallpaper& wallpaper, bool isFreestyle);
  static std::string PlayerName(std::string_view fileName, bool isFreestyle);
  // fn + "_freestyle.png" when isPng, else fn + "_freestyle" (the in-memory cache name).
  static std::string FreestyleName(const HDWallpaper& wallpaper, bool isPng);
  static std::string FreestyleName(std::string_view fileName, bool isPng);
  // CachePath + "/" + FreestyleName; empty for an unsafe name.
  static std::string FreestyleLocalPath(const HDWallpaper& wallpaper, bool isPng);
  static std::string FreestyleLocalPath(std::string_view fileName, bool isPng);

  // The first record whose filename equals fileName; null for an empty fileName or no
  // match. Null entries are skipped.
  static HDWallpaperPtr FindItem(const HDWallpaperList& list, std::string_view fileName);
  // Removes the first record FindItem finds; true if one was removed.
  static bool RemoveItem(HDWallpaperList& list, std::string_view fileName);
  static bool RemoveItem(HDWallpaperList& list, const HDWallpaperPtr& item);
  // Appends item unless it is null or a record with its filename is already listed.
  static bool AddItem(HDWallpaperList& list, const HDWallpaperPtr& item);
};
