// Record dates from the catalogue: whatever the text, GetDate gives a real date or
// its documented fallback (the current time), never an overflowed one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/catalogue/records/HDWallpaper.h"

namespace {

using std::chrono::system_clock;

TEST(HDWallpaperDate, DatesOutsideTheClockRangeFallBackToNow) {
  const char* texts[] = {"0021-01-01",          "4048-12-31 23:59:59", "1000-06-01", "2300-01-01T00:00:00",
                         "01/01/0021 10:00",    "-2147483648-01-01",   "2147483647-01-01",
                         "99999999999-01-01",   "2024-01-01 99999999999:00:00"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    HDWallpaper art;
    art.image_date = text;
    auto before = system_clock::now();
    auto date = art.GetDate();
    auto after = system_clock::now();
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
  }
}

TEST(HDWallpaperDate, DatesNearTheEdgesOfTheRangeStillRead) {
  struct Case {
    const char* text;
    int year;
  };
  for (Case c : {Case{"1700-01-02", 1700}, Case{"2200-12-30 12:00:00", 2200}, Case{"1970-01-02", 1970}}) {
    SCOPED_TRACE(c.text);
    HDWallpaper art;
    art.image_date = c.text;
    std::time_t when = system_clock::to_time_t(art.GetDate());
    std::tm local{};
    localtime_r(&when, &local);
    EXPECT_EQ(local.tm_year + 1900, c.year);
  }
}

}  // namespace
