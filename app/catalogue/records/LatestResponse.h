#pragma once

#include <optional>
#include <string_view>

#include "app/catalogue/records/HDWallpaper.h"

// The answer to an artwork query: {"HD_WALLPAPER": [artwork records]}.
class LatestResponse {
 public:
  HDWallpaperList HD_WALLPAPER;

  // The answer, or nothing when text is not a JSON object whose "HD_WALLPAPER" is an
  // array of objects. Logs nothing: the caller names the query in its warning.
  static std::optional<LatestResponse> Parse(std::string_view text);
  // The catalogue client's reading (AnswerRecords): an object without "HD_WALLPAPER" is
  // an empty list and records that are not objects are left out, counted in dropped;
  // kept is the text to store when it differs from the answer (empty when it does not).
  static std::optional<LatestResponse> ParseAnswer(std::string_view text, size_t& dropped, std::string& kept);
};
