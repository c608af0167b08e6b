/*
 * Converts artwork records between JSON and HDWallpaper through one table of text members, so
 * reading a single object, reading a whole answer and writing back share the same names. The
 * integer image_order stands outside that table and is handled next to it in each path. FromValues
 * matches values to members by position, so it needs values collected under ReaderLayout.
 */
#include "app/catalogue/records/HDWallpaper.h"

#include <nlohmann/json.hpp>

#include "engine/device/culture.h"
#include "engine/storage/json_mapping.h"

namespace {

constexpr const char* kContext = "HDWallpaper";

// Every text member with its JSON name (the member's own name).
const AnswerReader::TextMember<HDWallpaper> kTextFields[] = {
    {"id", &HDWallpaper::id},
    {"cat_id", &HDWallpaper::cat_id},
    {"wallpaper_image", &HDWallpaper::wallpaper_image},
    {"non_color_wallpaper_image", &HDWallpaper::non_color_wallpaper_image},
    {"wallpaper_image_thumb", &HDWallpaper::wallpaper_image_thumb},
    {"image_description", &HDWallpaper::image_description},
    {"total_views", &HDWallpaper::total_views},
    {"cid", &HDWallpaper::cid},
    {"category_name", &HDWallpaper::category_name},
    {"category_image", &HDWallpaper::category_image},
    {"category_image_thumb", &HDWallpaper::category_image_thumb},
    {"image_date", &HDWallpaper::image_date},
};

constexpr std::string_view kOrderName = "image_order";

// The names in the order of kTextFields, for the answer reader.
const auto kTextNames = AnswerReader::Names(kTextFields);
// FromValues takes image_order from integers[0], so this name must stay first.
const std::string_view kIntegerNames[] = {kOrderName};

std::string LastSegment(const std::string& url) {
  // "art/cat.svg" gives "cat.svg"; text without a slash comes back whole, and text ending in a
  // slash gives an empty name.
  size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace

std::string HDWallpaper::filename() const {
  return LastSegment(wallpaper_image_thumb.empty() ? wallpaper_image : wallpaper_image_thumb);
}

std::chrono::system_clock::time_point HDWallpaper::GetDate() const {
  // An unreadable date yields the clock at the moment of the call, so two calls on the same record
  // can differ.
  if (auto when = engine::Culture::Current().ParseDateTime(image_date)) return *when;
  return std::chrono::system_clock::now();
}

HDWallpaper HDWallpaper::FromJson(const nlohmann::json& object) {
  HDWallpaper w;
  for (const auto& [name, field] : kTextFields) engine::JsonMapping::Read(object, name, w.*field, kContext);
  engine::JsonMapping::Read(object, kOrderName, w.image_order, kContext);
  return w;
}

const AnswerReader::Layout& HDWallpaper::ReaderLayout() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const AnswerReader::Layout layout{kTextNames, kIntegerNames, kContext};
  return layout;
}

HDWallpaperPtr HDWallpaper::FromValues(AnswerReader::Values& values) {
  auto w = std::make_shared<HDWallpaper>();
  AnswerReader::Take(values, kTextFields, *w);
  w->image_order = values.integers[0];
  return w;
}

nlohmann::json HDWallpaper::ToJson() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, field] : kTextFields) object[std::string(name)] = this->*field;
  object[std::string(kOrderName)] = image_order;
  return object;
}
