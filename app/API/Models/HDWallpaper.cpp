#include "app/API/Models/HDWallpaper.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/storage/json_mapping.h"

namespace {

constexpr const char* kContext = "HDWallpaper";

// Every text member with its JSON name (the member's own name).
struct TextField {
  const char* name;
  std::string HDWallpaper::*field;
};
const TextField kTextFields[] = {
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

std::string LastSegment(const std::string& url) {
  // "art/cats/tom.svg" gives "tom.svg", "tom.svg" is returned whole, and "art/" gives an empty
  // string.
  size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Field values as written, checked before any arithmetic so no sum can overflow.
bool InRange(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
         hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second <= 60;
}

// Numeric forms only, so the result does not depend on the process locale.
bool ParseLocalDate(const std::string& text, std::tm& out) {
  // sscanf's %d has no defined result past the int range: longer digit runs are no date.
  size_t run = 0;
  for (char c : text) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run > 9) return false;
  }
  struct Form {
    const char* pattern;
    bool monthFirst;  // M/D/Y
    int fields;       // fields needed for a match
  };
  static constexpr Form kForms[] = {
      {"%d-%d-%d %d:%d:%d%n", false, 6}, {"%d-%d-%dT%d:%d:%d%n", false, 6},
      {"%d-%d-%d %d:%d%n", false, 5},    {"%d/%d/%d %d:%d:%d%n", true, 6},
      {"%d/%d/%d %d:%d%n", true, 5},     {"%d-%d-%d%n", false, 3},
      {"%d/%d/%d%n", true, 3},
  };
  for (const Form& form : kForms) {
    int v[6] = {0, 0, 0, 0, 0, 0};
    int consumed = 0;
    // %n takes the pointer after the last field's, so the argument list follows the form.
    int got = form.fields == 6   ? std::sscanf(text.c_str(), form.pattern, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &consumed)
              : form.fields == 5 ? std::sscanf(text.c_str(), form.pattern, &v[0], &v[1], &v[2], &v[3], &v[4], &consumed)
                                 : std::sscanf(text.c_str(), form.pattern, &v[0], &v[1], &v[2], &consumed);
    // %n is only written when every field before it matched.
    if (got != form.fields || consumed <= 0) continue;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    if (rest.find_first_not_of(" Z") != std::string::npos && rest.find('.') != 0) continue;
    int year = form.monthFirst ? v[2] : v[0];
    int month = form.monthFirst ? v[0] : v[1];
    int day = form.monthFirst ? v[1] : v[2];
    if (!InRange(year, month, day, v[3], v[4], v[5])) continue;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = v[3];
    t.tm_min = v[4];
    t.tm_sec = v[5];
    t.tm_isdst = -1;
    out = t;
    return true;
  }
  return false;
}

}  // namespace

std::string HDWallpaper::filename() const {
  return LastSegment(wallpaper_image_thumb.empty() ? wallpaper_image : wallpaper_image_thumb);
}

std::chrono::system_clock::time_point HDWallpaper::GetDate() const {
  std::tm t{};
  if (ParseLocalDate(image_date, t)) {
    std::time_t when = std::mktime(&t);
    // The clock counts nanoseconds in 64 bits (about the years 1678 to 2262): a date
    // outside that would overflow the conversion, so it takes the fallback too.
    using Clock = std::chrono::system_clock;
    constexpr auto kFirst = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::min().time_since_epoch()).count() + 1;
    constexpr auto kLast = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max().time_since_epoch()).count() - 1;
    if (when != static_cast<std::time_t>(-1) && when >= kFirst && when <= kLast) return Clock::from_time_t(when);
  }
  return std::chrono::system_clock::now();
}

HDWallpaper HDWallpaper::FromJson(const nlohmann::json& object) {
  HDWallpaper w;
  for (const auto& [name, field] : kTextFields) engine::JsonMapping::Read(object, name, w.*field, kContext);
  engine::JsonMapping::Read(object, "image_order", w.image_order, kContext);
  return w;
}

nlohmann::json HDWallpaper::ToJson() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, field] : kTextFields) object[name] = this->*field;
  object["image_order"] = image_order;
  return object;
}
