#pragma once

#include <string>

#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/event.h"

// The catalogue's static events: ServerApi raises one per parsed answer, and one when
// the player must be told there is no connection; listeners run in the order added.
class MPEvents {
 public:
  static inline engine::Event<const CategoryList&> OnCategoryListFetched;
  static inline engine::Event<const CategoryList&> OnCategoryStoryListFetched;
  static inline engine::Event<const CategoryList&> OnCategoryFreestyleListFetched;
  static inline engine::Event<const HDWallpaperList&> OnArtDataFetched;
  static inline engine::Event<const HDWallpaperList&> OnDailyDataFetched;
  static inline engine::Event<const HDWallpaperList&> OnFreestyleDataFetched;
  static inline engine::Event<const std::string&, const HDWallpaperList&> OnCategoryArtsFetched;
  static inline engine::Event<const std::string&, const HDWallpaperList&> OnCategoryFreestyleArtsFetched;
  static inline engine::Event<const std::string&, const HDWallpaperList&> OnCategoryStoryleArtsFetched;
  static inline engine::Event<> OnInternetErrorShown;
};
