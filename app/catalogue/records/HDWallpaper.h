#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/catalogue/records/AnswerReader.h"

// One artwork of the catalogue, as the server sends it. Members are mapped to JSON by
// their own names; `filename` keys the artwork in every file, list and cache.
class HDWallpaper;
using HDWallpaperPtr = std::shared_ptr<HDWallpaper>;

class HDWallpaper {
 public:
  std::string id;
  std::string cat_id;
  std::string wallpaper_image;            // URL of the SVG file
  std::string non_color_wallpaper_image;  // URL of the uncoloured preview (PNG or JPEG)
  std::string wallpaper_image_thumb;      // only its last path segment is used
  std::string image_description;
  std::string total_views;
  std::string cid;
  std::string category_name;
  std::string category_image;
  std::string category_image_thumb;
  std::string image_date;
  int image_order = 0;

  // The last path segment of wallpaper_image_thumb, or of wallpaper_image when the
  // thumbnail address is empty. Unchecked: it comes from the network, so every
  // operation that builds a path from it validates it (HdWallpaperExtension::IsSafeFileName).
  std::string filename() const;

  // image_date read as a local date and time in the device culture (its own short form
  // with or without a time, or ISO "2024-03-05 14:30:00", "2024-03-05T14:30:00",
  // "2024-03-05"); the current time when it cannot be read or is out of range.
  std::chrono::system_clock::time_point GetDate() const;

  // Missing members keep their defaults; unknown members are ignored; a member of the
  // wrong type keeps its default with a warning.
  static HDWallpaper FromJson(const nlohmann::json& object);
  // The same reading in one pass over a whole answer (AnswerReader): the members kept,
  // and the record made of one record's values.
  static const AnswerReader::Layout& ReaderLayout();
  static HDWallpaperPtr FromValues(AnswerReader::Values& values);
  // Every field under its own name; image_order as a number, the rest as strings.
  nlohmann::json ToJson() const;

  bool operator==(const HDWallpaper&) const = default;
};

// Records are shared between the catalogue lists, the player's works and the cells.
using HDWallpaperList = std::vector<HDWallpaperPtr>;
