#pragma once

#include "app/catalogue/CategoryArts.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/GalleryMode.h"
#include "engine/core/weak_ref.h"

class ServerApi;

// What the previews read of the gallery's catalogue state, and the works lists they file
// the player's works into. The gallery manager binds it to its own members; the
// previews never change the catalogue lists nor the mode, only the three works lists.
struct PreviewCatalogue {
  // The gallery mode: it names each preview's file and cache entry.
  const eState& mode;
  // The artwork opened last (the one ReloadCurrentImage files and re-renders).
  const HDWallpaperPtr& currentSVG;
  const HDWallpaperList& recentBasicArts;
  const HDWallpaperList& dailyArts;
  const HDWallpaperList& recentFreestyleArts;
  const CategoryArts& categoryBasicArts;
  const CategoryArts& categoryFreestyleArts;
  const CategoryArts& categoryStoryArts;
  HDWallpaperList& dataBasicFinished;
  HDWallpaperList& dataBasicUnfinished;
  HDWallpaperList& dataFreestyleFinished;
  // The catalogue client, whose request service also carries the SVG downloads.
  const engine::Ref<ServerApi>& serverApi;
};
