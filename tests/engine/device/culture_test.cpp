/*
 * Checks date parsing, formatting, month names and the choice of the current culture. Expected
 * times are built from local calendar fields, so the results do not depend on the machine's time
 * zone. The parsing cases run through one table, where an empty optional means the text must be
 * refused. The last test changes the process environment and a static setting, and puts the
 * environment back when it is done.
 */
#include "engine/device/culture.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "engine/core/settings.h"

namespace {

using engine::Culture;

// Takes a calendar month from 1 and a full year, while tm counts months from 0 and years from
// 1900: March 2024 is stored as 2 and 124. The -1 for daylight saving lets mktime work it out for
// that date.
Culture::TimePoint Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Two cultures: en-US (month first, English months) and fr-FR (day first, French months).
struct ParseCase {
  const char* culture;
  const char* text;
  // Empty when the text must be refused, which keeps a failed parse apart from any real time.
  std::optional<Culture::TimePoint> expected;
};

TEST(CultureTest, ParsesTheCulturesOwnFormsAndIsoInEveryCulture) {
  // The same digits can mean different days: "3/7/2024" in en-US and "07/03/2024" in fr-FR are
  // both the 7th of March. A two-digit 24 is read as 2024, and a date without a time means
  // midnight.
  const ParseCase cases[] = {
      {"en-US", "3/7/2024, 6:00:00 PM", Local(2024, 3, 7, 18)},
      {"en-US", "3/7/2024", Local(2024, 3, 7)},
      {"en-US", "3/7/24, 6:05 PM", Local(2024, 3, 7, 18, 5)},
      {"en-US", "2024-03-07 18:00:00", Local(2024, 3, 7, 18)},
      {"en-US", "03/07/2024 18:30:00", Local(2024, 3, 7, 18, 30)},
      {"en-US", "2024-03-07T18:00:00", Local(2024, 3, 7, 18)},
      {"en-US", "2024-03-07", Local(2024, 3, 7)},
      {"fr-FR", "07/03/2024 18:00:00", Local(2024, 3, 7, 18)},
      {"fr-FR", "07/03/2024", Local(2024, 3, 7)},
      {"fr-FR", "2024-03-07 18:00", Local(2024, 3, 7, 18)},
      // Day first: 13/03 is the 13th of March in France, no date in the United States.
      {"fr-FR", "13/03/2024", Local(2024, 3, 13)},
      {"en-US", "13/03/2024", std::nullopt},
      {"de-DE", "07.03.2024, 18:00:00", Local(2024, 3, 7, 18)},
      // Unreadable or out of range.
      {"en-US", "", std::nullopt},
      {"en-US", "yesterday", std::nullopt},
      {"en-US", "2024-02-30", std::nullopt},
      {"en-US", "2024-03-07 25:00:00", std::nullopt},
      {"en-US", "2024-03-07 18:00:00 trailing", std::nullopt},
      {"en-US", "99999-01-01", std::nullopt},
      {"en-US", "0000-01-01", std::nullopt},
      // Outside what the system clock holds (about 1678 to 2261), or numbers past int.
      {"en-US", "0021-01-01", std::nullopt},
      {"en-US", "1000-06-01", std::nullopt},
      {"en-US", "2300-01-01T00:00:00", std::nullopt},
      {"en-US", "01/01/0021 10:00", std::nullopt},
      {"en-US", "-2147483648-01-01", std::nullopt},
      {"en-US", "2147483647-01-01", std::nullopt},
      {"en-US", "99999999999-01-01", std::nullopt},
      {"en-US", "2024-01-01 99999999999:00:00", std::nullopt},
      {"en-US", "1700-01-02", Local(1700, 1, 2)},
      {"en-US", "2200-12-30 12:00:00", Local(2200, 12, 30, 12)},
  };
  for (const ParseCase& c : cases) {
    // Names the culture and the text in a failure, as the comparison alone would not say which row
    // broke.
    SCOPED_TRACE(std::string(c.culture) + " '" + c.text + "'");
    EXPECT_EQ(Culture(c.culture).ParseDateTime(c.text), c.expected);
  }
}

TEST(CultureTest, DefaultFormIsShortDateWithFullYearAndTimeWithSecondsAndReadsBack) {
  // Seconds are not zero, so a format that dropped them would fail to read back as the same time.
  Culture::TimePoint when = Local(2024, 3, 7, 18, 4, 9);
  std::string us = Culture("en-US").FormatDateTime(when);
  std::string fr = Culture("fr-FR").FormatDateTime(when);
  // ICU writes a narrow no-break space before PM.
  EXPECT_EQ(us, "3/7/2024, 6:04:09\u202FPM");
  EXPECT_EQ(fr, "07/03/2024 18:04:09");
  // The parser has to accept the narrow space that the formatter wrote, not just a plain one.
  EXPECT_EQ(Culture("en-US").ParseDateTime(us), when);
  EXPECT_EQ(Culture("fr-FR").ParseDateTime(fr), when);
  // Read in the other culture the day and month swap or the text does not parse at all.
  EXPECT_NE(Culture("fr-FR").ParseDateTime(us), when);
}

TEST(CultureTest, MonthNamesAndPatternsFollowTheCulture) {
  Culture::TimePoint when = Local(2024, 3, 7, 18);
  // The pattern fixes the order of month and day; the culture supplies the month's name alone.
  EXPECT_EQ(Culture("en-US").Format(when, "MMMM dd"), "March 07");
  EXPECT_EQ(Culture("fr-FR").Format(when, "MMMM dd"), "mars 07");
  EXPECT_EQ(Culture("de-DE").Format(when, "MMMM dd"), "März 07");
  EXPECT_EQ(Culture("en-US").MonthName(12), "December");
  EXPECT_EQ(Culture("fr-FR").MonthName(8), "août");
  // Months count from 1 to 12, and a number on either side gives an empty name instead of failing.
  EXPECT_EQ(Culture("en-US").MonthName(0), "");
  EXPECT_EQ(Culture("en-US").MonthName(13), "");
}

TEST(CultureTest, CurrentCultureComesFromTheSettingThenLangThenEnglish) {
  const char* savedLang = std::getenv("LANG");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  std::string saved = savedLang ? savedLang : "";
  struct Case {
    const char* setting;
    const char* lang;
    const char* expected;
  };
  // A usable setting beats LANG; an empty one or "C" passes the choice on to it. Encoding and
  // modifier suffixes are dropped, so "fr_FR@euro" gives fr_FR. A LANG that is missing, "C" or
  // unknown ends in en_US.
  const Case cases[] = {
      {"fr-FR", "de_DE.UTF-8", "fr_FR"},
      {"", "de_DE.UTF-8", "de_DE"},
      {"", "C.UTF-8", "en_US"},
      {"", nullptr, "en_US"},
      {"", "xx_YY", "en_US"},
      {"C", "fr_FR@euro", "fr_FR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + (c.lang ? c.lang : "(no LANG)"));
    engine::Settings::Set("locale", c.setting);
    // Setting an empty value would not be the same as having no LANG, so a null row removes the
    // variable.
    if (c.lang) setenv("LANG", c.lang, 1);
    else unsetenv("LANG");
    EXPECT_EQ(Culture::Current().Name(), c.expected);
  }
  engine::Settings::Set("locale", "");
  // A LANG that was absent at the start is removed again rather than left empty.
  if (savedLang) setenv("LANG", saved.c_str(), 1);
  else unsetenv("LANG");
}

}  // namespace
