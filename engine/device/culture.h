// engine/device: the device culture for dates. Parsing, formatting and month names go
// through ICU in the culture chosen as POSIX programs choose theirs: the command line's
// --locale, else LC_ALL, else the category's own variable (LC_TIME for dates,
// LC_MESSAGES for the language), else LANG, else the setting "locale", else en-US. Times are local (the process time zone). The game sees only this header;
// no ICU type crosses it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Culture {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // A culture by BCP 47 or POSIX name ("en-US", "fr_FR.UTF-8"); an empty, "C" or "POSIX"
  // name, or one ICU does not know, gives en-US.
  explicit Culture(std::string_view name);
  // Which environment variable names a culture after LC_ALL.
  enum class Category { Time, Messages };
  // The device culture (read on every call, so a changed setting takes effect at once).
  static Culture Current(Category category = Category::Time);
  // The name chosen for a category before ICU resolves it ("fr_FR.UTF-8", "de-DE"); empty
  // when nothing names one.
  static std::string ChosenName(Category category);
  // The command line's --locale: above every variable and the setting; empty clears it.
  static void SetCommandLineLocale(std::string name);

  // The language part of the name ("fr" of "fr_FR").
  std::string Language() const;
  // Whether the culture's language is written right to left (Arabic, Hebrew, Persian, Urdu).
  bool IsRightToLeft() const;

  // The canonical name in use ("en_US", "fr_FR").
  const std::string& Name() const { return name; }

  // The culture's default date-and-time form: its short date (four-digit year) followed by
  // its time with seconds ("3/7/2024, 6:00:00 PM" in en-US, "07/03/2024 18:00:00" in fr-FR).
  std::string FormatDateTime(TimePoint when) const;
  // when written with an ICU pattern ("MMMM dd" gives "March 07" in en-US, "mars 07" in fr-FR).
  std::string Format(TimePoint when, std::string_view pattern) const;
  // when written with the culture's own pattern for an ICU skeleton: "MMMMdd" gives
  // "March 07" in en-US, "07 mars" in fr-FR, "07. März" in de-DE.
  std::string FormatSkeleton(TimePoint when, std::string_view skeleton) const;
  // Reads text as a local date and time: the culture's default form, its short date with or
  // without a time (its own or 24-hour "HH:mm:ss"), and the ISO forms every culture accepts ("2024-03-07 18:00:00",
  // "2024-03-07T18:00:00", "2024-03-07 18:00", "2024-03-07"). The whole text must match;
  // nothing for anything else, or for a date outside years 1 to 9999.
  std::optional<TimePoint> ParseDateTime(std::string_view text) const;
  // The full name of a month (1 to 12) in the culture's language; empty outside that range.
  std::string MonthName(int month) const;

 private:
  std::string name;
};

}  // namespace engine
