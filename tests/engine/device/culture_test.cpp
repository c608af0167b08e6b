/*
 * Checks how dates are read and written for a culture, and how the current culture is chosen. Most
 * tests are tables: each row names a culture and the result it must give, with expected times
 * built in local time by a helper. The tests of formatting also feed the text back to the parser.
 * Choosing the culture depends on state of the whole process (environment variables, a setting and
 * a command line value), so a guard object clears and restores it around that test.
 */
#include "engine/device/culture.h"

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/settings.h"

namespace {

using engine::Culture;

// Builds the expected time in the machine's own time zone, so the tables hold in whatever zone the
// tests run. The C structure counts years from 1900 and months from 0, hence the two subtractions.
Culture::TimePoint Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date; a
  // fixed 0 would shift summer dates by an hour in many zones.
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Two cultures: en-US (month first, English months) and fr-FR (day first, French months).
struct ParseCase {
  const char* culture;
  const char* text;
  // No value means that the text must be refused.
  std::optional<Culture::TimePoint> expected;
};

// A date without a time means midnight, and a year of two digits such as 24 is read as 2024. ISO
// text gives the same result in en-US and fr-FR, and en-US also accepts a 24-hour time. A date
// that does not exist, such as 30 February, is refused and not rolled over into March, and so is a
// valid date followed by other text.
TEST(CultureTest, ParsesTheCulturesOwnFormsAndIsoInEveryCulture) {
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
    // Names the row in a failure message, as all rows share the one check below.
    SCOPED_TRACE(std::string(c.culture) + " '" + c.text + "'");
    EXPECT_EQ(Culture(c.culture).ParseDateTime(c.text), c.expected);
  }
}

TEST(CultureTest, DefaultFormIsShortDateWithFullYearAndTimeWithSecondsAndReadsBack) {
  Culture::TimePoint when = Local(2024, 3, 7, 18, 4, 9);
  std::string us = Culture("en-US").FormatDateTime(when);
  std::string fr = Culture("fr-FR").FormatDateTime(when);
  // ICU writes a narrow no-break space before PM.
  EXPECT_EQ(us, "3/7/2024, 6:04:09\u202FPM");
  EXPECT_EQ(fr, "07/03/2024 18:04:09");
  // Reading back must accept the special space before PM, and must keep the seconds, or the two
  // times would differ.
  EXPECT_EQ(Culture("en-US").ParseDateTime(us), when);
  EXPECT_EQ(Culture("fr-FR").ParseDateTime(fr), when);
  // Read in the other culture the day and month swap or the text does not parse at all.
  EXPECT_NE(Culture("fr-FR").ParseDateTime(us), when);
}

// The pattern fixes the order of month and day for every culture, so only the month's name
// changes. Months are numbered from 1 to 12; 0 and 13 probe just outside both ends.
TEST(CultureTest, MonthNamesAndPatternsFollowTheCulture) {
  Culture::TimePoint when = Local(2024, 3, 7, 18);
  EXPECT_EQ(Culture("en-US").Format(when, "MMMM dd"), "March 07");
  EXPECT_EQ(Culture("fr-FR").Format(when, "MMMM dd"), "mars 07");
  EXPECT_EQ(Culture("de-DE").Format(when, "MMMM dd"), "März 07");
  EXPECT_EQ(Culture("en-US").MonthName(12), "December");
  EXPECT_EQ(Culture("fr-FR").MonthName(8), "août");
  EXPECT_EQ(Culture("en-US").MonthName(0), "");
  EXPECT_EQ(Culture("en-US").MonthName(13), "");
}

// Sets the locale variables of a case and puts the process's back afterwards.
class LocaleEnvironment {
 public:
  // Keeps only the variables that are set. One that was unset has no entry, and so stays unset
  // after the restore.
  LocaleEnvironment() {
    for (const char* name : kNames)
      if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  }
  ~LocaleEnvironment() {
    // Clears what the last case left before the old values return; otherwise a variable that was
    // unset at the start would keep the test's value.
    Set({});
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    engine::Settings::Set("locale", "");
    Culture::SetCommandLineLocale("");
  }
  // Replaces the whole set: all the listed variables are removed first, so a case sees only its
  // own and none from the case before.
  void Set(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : values) setenv(name, value, 1);
  }
  // Both clearing and saving go through this list, so a variable that a case sets must be named
  // here or it leaks into later tests.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANG"};

 private:
  // Copies of the text, since the pointers from getenv may become invalid once the environment is
  // changed.
  std::vector<std::pair<std::string, std::string>> saved;
};

// The command line wins over everything: ar is chosen despite LC_ALL. Next comes LC_ALL, then
// LC_TIME or LC_MESSAGES for its own category only, then LANG, then the setting. The locale C
// counts as no choice, so LC_ALL=C with LANG=fr_FR gives fr_FR. An unknown locale such as xx_YY
// ends at en_US. Encodings and suffixes such as @euro are dropped from the name.
TEST(CultureTest, CurrentCultureFollowsLcAllThenTheCategoryThenLangThenTheSetting) {
  LocaleEnvironment environment;
  struct Case {
    const char* commandLine;
    const char* setting;
    std::initializer_list<std::pair<const char*, const char*>> variables;
    // Expected name for the default category, which follows LC_TIME; the field after it is for the
    // messages category.
    const char* time;
    const char* messages;
  };
  const Case cases[] = {
      {"", "fr-FR", {{"LANG", "de_DE.UTF-8"}}, "de_DE", "de_DE"},
      {"", "", {{"LANG", "de_DE.UTF-8"}}, "de_DE", "de_DE"},
      {"", "", {{"LANG", "en_US"}, {"LC_ALL", "de_DE"}}, "de_DE", "de_DE"},
      {"", "", {{"LANG", "en_US"}, {"LC_TIME", "fr_FR"}}, "fr_FR", "en_US"},
      {"", "", {{"LANG", "en_US"}, {"LC_MESSAGES", "es_ES"}}, "en_US", "es_ES"},
      {"", "", {{"LC_ALL", "C"}, {"LANG", "fr_FR"}}, "fr_FR", "fr_FR"},
      {"", "fr-FR", {{"LANG", "C.UTF-8"}}, "fr_FR", "fr_FR"},
      {"", "", {{"LANG", "C.UTF-8"}}, "en_US", "en_US"},
      {"", "", {}, "en_US", "en_US"},
      {"", "", {{"LANG", "xx_YY"}}, "en_US", "en_US"},
      {"", "C", {{"LANG", "fr_FR@euro"}}, "fr_FR", "fr_FR"},
      {"ar", "fr-FR", {{"LC_ALL", "de_DE"}}, "ar", "ar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + " / " + c.setting + " / " + std::to_string(c.variables.size()));
    environment.Set(c.variables);
    engine::Settings::Set("locale", c.setting);
    Culture::SetCommandLineLocale(c.commandLine);
    EXPECT_EQ(Culture::Current().Name(), c.time);
    EXPECT_EQ(Culture::Current(Culture::Category::Messages).Name(), c.messages);
  }
}

// Unlike a pattern, a skeleton only says which fields are wanted. The culture supplies their
// order, the punctuation and linking words (07. Juni, 07 de junio) and the digits, which are
// Arabic-Indic for ar.
TEST(CultureTest, MonthAndDayTakeEachCulturesOwnOrder) {
  struct Case {
    const char* culture;
    const char* label;
  };
  // 7 June 2024, noon local time.
  std::tm day{};
  // Counted from 1900, so 124 is 2024; months count from 0, so 5 is June.
  day.tm_year = 124;
  day.tm_mon = 5;
  day.tm_mday = 7;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  const Culture::TimePoint when = std::chrono::system_clock::from_time_t(std::mktime(&day));
  const Case cases[] = {
      {"en-US", "June 07"},  {"en-GB", "07 June"},   {"fr-FR", "07 juin"}, {"de-DE", "07. Juni"},
      {"es-ES", "07 de junio"}, {"ja-JP", "6月07日"}, {"ar", "٠٧ يونيو"},
  };
  for (const Case& c : cases) EXPECT_EQ(Culture(c.culture).FormatSkeleton(when, "MMMMdd"), c.label) << c.culture;
  EXPECT_TRUE(Culture("ar-EG").IsRightToLeft());
  EXPECT_FALSE(Culture("fr-FR").IsRightToLeft());
  EXPECT_EQ(Culture("fr-FR").Language(), "fr");
}

}  // namespace
