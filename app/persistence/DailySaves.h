#pragma once

#include "app/catalogue/records/HDWallpaper.h"

// The daily artworks the player has worked on, kept under the preference "DailySaves" as
// {"HD_WALLPAPER": [records]}, the shape of a catalogue answer.
class DailySaves {
 public:
  // The stored records; empty when none are stored or the text is unreadable (warning).
  static HDWallpaperList Load();
  // Replaces the stored list.
  static void Save(const HDWallpaperList& list);
  // Appends the artwork unless a record with its filename is stored; true when added.
  static bool Add(const HDWallpaper& wallpaper);
};
