// engine/device: the device culture for dates. Parsing, formatting and month names go
// through ICU in the culture named by the setting "locale", else the environment's LANG,
// else en-US. Times are local (the process time zone). The game sees only this header;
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
  // The device culture: setting "locale", else LANG, else en-US (read on every call, so a
  // changed setting takes effect at once).
  static Culture Current();

  // The canonical name in use ("en_US", "fr_FR").
  const std::string& Name() const { return name; }

  // The culture's default date-and-time form: its short date (four-digit year) followed by
  // its time with seconds ("3/7/2024, 6:00:00 PM" in en-US, "07/03/2024 18:00:00" in fr-FR).
  std::string FormatDateTime(TimePoint when) const;
  // when written with an ICU pattern ("MMMM dd" gives "March 07" in en-US, "mars 07" in fr-FR).
  std::string Format(TimePoint when, std::string_view pattern) const;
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
