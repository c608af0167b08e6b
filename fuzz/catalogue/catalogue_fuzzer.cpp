// libFuzzer target: catalogue answers as the server (or the stored copy of an answer)
// sends them. The first byte picks the answer type: artwork records or categories. Every
// record goes through what the game reads of it: its date, its file name and the names
// derived from it, and a JSON round trip. The one-pass reading of the answer must agree
// with its reading as a JSON document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "app/catalogue/records/AnswerRecords.h"
#include "app/catalogue/records/CategoryListResponse.h"
#include "app/catalogue/records/LatestResponse.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "fuzz/quiet_log.h"

namespace {

void CheckRecord(const HDWallpaper& record) {
  (void)record.GetDate();
  std::string name = record.filename();
  if (HdWallpaperExtension::IsSafeFileName(name)) {
    if (name.find('/') != std::string::npos) std::abort();
    (void)HdWallpaperExtension::PlayerName(name, true);
    (void)HdWallpaperExtension::FreestyleName(name, true);
  }
  if (!(HDWallpaper::FromJson(record.ToJson()) == record)) std::abort();
}

template <typename Response, typename Record, typename Make>
void CheckSameReading(std::string_view text, Make make) {
  for (bool lenient : {false, true}) {
    size_t dropped[2] = {0, 0};
    std::string kept[2];
    auto fast = AnswerRecords::Parse<Response, Record>(text, make, lenient ? &dropped[0] : nullptr,
                                                       lenient ? &kept[0] : nullptr);
    auto reference = AnswerRecords::ParseDocument<Response>(text, make, lenient ? &dropped[1] : nullptr,
                                                            lenient ? &kept[1] : nullptr);
    if (fast.has_value() != reference.has_value()) std::abort();
    if (!fast) continue;
    if (fast->HD_WALLPAPER.size() != reference->HD_WALLPAPER.size() || dropped[0] != dropped[1] || kept[0] != kept[1])
      std::abort();
    if constexpr (std::is_same_v<Record, HDWallpaper>)
      for (size_t i = 0; i < fast->HD_WALLPAPER.size(); ++i)
        if (!(*fast->HD_WALLPAPER[i] == *reference->HD_WALLPAPER[i])) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    CheckSameReading<CategoryListResponse, Category>(text, [](const nlohmann::json& r) { return Category::FromJson(r); });
    if (auto answer = CategoryListResponse::Parse(text))
      for (const auto& category : answer->HD_WALLPAPER)
        if (!category) std::abort();
    return 0;
  }
  CheckSameReading<LatestResponse, HDWallpaper>(
      text, [](const nlohmann::json& r) { return std::make_shared<HDWallpaper>(HDWallpaper::FromJson(r)); });
  if (auto answer = LatestResponse::Parse(text)) {
    for (const HDWallpaperPtr& record : answer->HD_WALLPAPER) {
      if (!record) std::abort();
      CheckRecord(*record);
    }
  }
  return 0;
}
