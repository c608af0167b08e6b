// libFuzzer target: catalogue answers as the server (or the stored copy of an answer)
// sends them. The first byte picks the answer type: artwork records or categories. Every
// record goes through what the game reads of it: its date, its file name and the names
// derived from it, and a JSON round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/API/Models/CategoryListResponse.h"
#include "app/API/Models/LatestResponse.h"
#include "app/Utils/HdWallpaperExtension.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    if (auto answer = CategoryListResponse::Parse(text))
      for (const auto& category : answer->HD_WALLPAPER)
        if (!category) std::abort();
  } else if (auto answer = LatestResponse::Parse(text)) {
    for (const HDWallpaperPtr& record : answer->HD_WALLPAPER) {
      if (!record) std::abort();
      CheckRecord(*record);
    }
  }
  return 0;
}
