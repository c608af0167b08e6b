#pragma once

#include <optional>
#include <string_view>

#include "app/API/Models/HDWallpaper.h"

// The answer to an artwork query: {"HD_WALLPAPER": [artwork records]}.
class LatestResponse {
 public:
  HDWallpaperList HD_WALLPAPER;

  // The answer, or nothing when text is not a JSON object whose "HD_WALLPAPER" is an
  // array of objects. Logs nothing: the caller names the query in its warning.
  static std::optional<LatestResponse> Parse(std::string_view text);
};
