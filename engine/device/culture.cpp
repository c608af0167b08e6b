#include "engine/device/culture.h"

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "engine/core/settings.h"

namespace engine {
namespace {

constexpr const char* kFallback = "en_US";

// "fr_FR.UTF-8@euro" -> "fr_FR"; "en-US" -> "en_US".
std::string PosixToIcuName(std::string_view raw) {
  std::string name(raw.substr(0, raw.find_first_of(".@")));
  for (char& c : name)
    if (c == '-') c = '_';
  if (name == "C" || name == "POSIX") return {};
  return name;
}

// ICU accepts any well-formed name; a culture counts as known when ICU has date data
// for its language.
bool IcuKnows(const icu::Locale& locale) {
  if (locale.isBogus() || *locale.getLanguage() == '\0') return false;
  int32_t count = 0;
  const icu::Locale* available = icu::DateFormat::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i)
    if (std::string_view(available[i].getLanguage()) == locale.getLanguage()) return true;
  return false;
}

icu::Locale LocaleOf(const std::string& name) { return icu::Locale::createCanonical(name.c_str()); }

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A two-letter year field ("yy") becomes the full year, outside quoted literals, so that
// written dates keep their century.
icu::UnicodeString WithFullYear(const icu::UnicodeString& pattern) {
  icu::UnicodeString out;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length();) {
    char16_t c = pattern.charAt(i);
    if (c == u'\'') {
      quoted = !quoted;
      out.append(c);
      ++i;
      continue;
    }
    if (!quoted && c == u'y') {
      int32_t run = 0;
      while (i + run < pattern.length() && pattern.charAt(i + run) == u'y') ++run;
      out.append(icu::UnicodeString(run == 2 ? u"y" : icu::UnicodeString(run, u'y', run)));
      i += run;
      continue;
    }
    out.append(c);
    ++i;
  }
  return out;
}

// The pattern of one of ICU's standard styles in a culture (kNone leaves that half out).
icu::UnicodeString StylePattern(const icu::Locale& locale, icu::DateFormat::EStyle date, icu::DateFormat::EStyle time) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(date, time, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  icu::UnicodeString pattern;
  if (simple) simple->toPattern(pattern);
  return pattern;
}

// The default form: short date and the time with seconds (ICU's medium time; its long
// time adds the zone name).
icu::UnicodeString DefaultPattern(const icu::Locale& locale) {
  return WithFullYear(StylePattern(locale, icu::DateFormat::kShort, icu::DateFormat::kMedium));
}

std::unique_ptr<icu::SimpleDateFormat> MakeFormat(const icu::UnicodeString& pattern, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  return format;
}

UDate ToUDate(Culture::TimePoint when) {
  return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
}

// Milliseconds the system clock can hold, so a parsed date converts without overflow.
bool ClockHolds(UDate ms) {
  using Clock = Culture::TimePoint;
  const double lowest = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::min().time_since_epoch()).count());
  const double highest = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::max().time_since_epoch()).count());
  return ms > lowest + 1000.0 && ms < highest - 1000.0;
}

// Spaces of every width read as one kind: ICU writes a narrow no-break space before AM/PM,
// people and servers write a plain one.
icu::UnicodeString WithPlainSpaces(icu::UnicodeString text) {
  text.findAndReplace(icu::UnicodeString(u"\u202F"), icu::UnicodeString(u" "));
  text.findAndReplace(icu::UnicodeString(u"\u00A0"), icu::UnicodeString(u" "));
  return text;
}

// The parsers of a culture, made once: building ICU formats costs far more than using them.
struct Parsers {
  std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats;
  std::unique_ptr<icu::SimpleDateFormat> defaultFormat;
};

Parsers MakeParsers(const icu::Locale& locale) {
  using Style = icu::DateFormat::EStyle;
  // Each style pattern is asked of ICU once: every ask builds a whole format.
  const icu::UnicodeString defaultPattern = DefaultPattern(locale);
  const icu::UnicodeString shortDate = WithFullYear(StylePattern(locale, Style::kShort, Style::kNone));
  const icu::UnicodeString patterns[] = {
      defaultPattern,
      WithFullYear(StylePattern(locale, Style::kShort, Style::kShort)),
      shortDate,
      // The short date with a 24-hour time, as servers write it in every culture.
      shortDate + u" HH:mm:ss",
      shortDate + u" HH:mm",
      u"yyyy-MM-dd HH:mm:ss",
      u"yyyy-MM-dd'T'HH:mm:ss",
      u"yyyy-MM-dd HH:mm",
      u"yyyy-MM-dd",
  };
  Parsers parsers;
  parsers.defaultFormat = MakeFormat(defaultPattern, locale);
  for (const icu::UnicodeString& pattern : patterns) {
    if (pattern.isEmpty()) continue;
    auto format = MakeFormat(WithPlainSpaces(pattern), locale);
    if (!format) continue;
    format->setLenient(false);
    UErrorCode status = U_ZERO_ERROR;
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, true, status);
    parsers.formats.push_back(std::move(format));
  }
  return parsers;
}

std::mutex cacheMutex;

// The cached parsers of a culture; callers hold cacheMutex (ICU formats are not shareable
// between threads while parsing).
Parsers& ParsersOf(const std::string& name) {
  static std::map<std::string, Parsers> cache;
  auto found = cache.find(name);
  if (found == cache.end()) found = cache.emplace(name, MakeParsers(LocaleOf(name))).first;
  return found->second;
}

}  // namespace

Culture::Culture(std::string_view requested) {
  // Resolving a name walks ICU's locale list; Current() runs often (every countdown
  // frame), so each requested name is resolved once.
  static std::map<std::string, std::string, std::less<>> resolved;
  std::lock_guard lock(cacheMutex);
  if (auto found = resolved.find(requested); found != resolved.end()) {
    name = found->second;
    return;
  }
  std::string icuName = PosixToIcuName(requested);
  icu::Locale locale = icuName.empty() ? icu::Locale(kFallback) : LocaleOf(icuName);
  if (!IcuKnows(locale)) locale = icu::Locale(kFallback);
  name = locale.getName();
  resolved.emplace(std::string(requested), name);
}

namespace {
std::string& CommandLineLocale() {
  static std::string name;
  return name;
}
}  // namespace

void Culture::SetCommandLineLocale(std::string chosen) { CommandLineLocale() = std::move(chosen); }

std::string Culture::ChosenName(Category category) {
  // Empty, "C" and "POSIX" name no culture: the next source speaks.
  auto names = [](const std::string& value) { return !PosixToIcuName(value).empty(); };
  if (names(CommandLineLocale())) return CommandLineLocale();
  for (const char* variable : {"LC_ALL", category == Category::Time ? "LC_TIME" : "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && names(value)) return value;
  }
  std::string setting = Settings::GetString("locale");
  if (names(setting)) return setting;
  return {};
}

Culture Culture::Current(Category category) { return Culture(ChosenName(category)); }

std::string Culture::Language() const { return name.substr(0, name.find('_')); }

bool Culture::IsRightToLeft() const {
  const std::string language = Language();
  return language == "ar" || language == "he" || language == "fa" || language == "ur" || language == "ps" ||
         language == "yi" || language == "iw";
}

std::string Culture::FormatSkeleton(TimePoint when, std::string_view skeleton) const {
  icu::UnicodeString pattern;
  {
    // A pattern generator loads the culture's whole date data: one per culture, made once.
    std::lock_guard lock(cacheMutex);
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    auto found = generators.find(name);
    if (found == generators.end()) {
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::DateTimePatternGenerator> made(
          icu::DateTimePatternGenerator::createInstance(LocaleOf(name), status));
      if (U_FAILURE(status)) made.reset();
      found = generators.emplace(name, std::move(made)).first;
    }
    if (!found->second) return {};
    UErrorCode status = U_ZERO_ERROR;
    pattern = found->second->getBestPattern(FromUtf8(skeleton), status);
    if (U_FAILURE(status)) return {};
  }
  auto format = MakeFormat(pattern, LocaleOf(name));
  if (!format) return {};
  icu::UnicodeString out;
  format->format(ToUDate(when), out);
  return ToUtf8(out);
}

std::string Culture::FormatDateTime(TimePoint when) const {
  std::lock_guard lock(cacheMutex);
  icu::SimpleDateFormat* format = ParsersOf(name).defaultFormat.get();
  if (!format) return {};
  icu::UnicodeString out;
  format->format(ToUDate(when), out);
  return ToUtf8(out);
}

std::string Culture::Format(TimePoint when, std::string_view pattern) const {
  auto format = MakeFormat(FromUtf8(pattern), LocaleOf(name));
  if (!format) return {};
  icu::UnicodeString out;
  format->format(ToUDate(when), out);
  return ToUtf8(out);
}

std::optional<Culture::TimePoint> Culture::ParseDateTime(std::string_view text) const {
  icu::UnicodeString input = WithPlainSpaces(FromUtf8(text));
  input.trim();
  if (input.isEmpty()) return std::nullopt;
  std::lock_guard lock(cacheMutex);
  for (const auto& format : ParsersOf(name).formats) {
    icu::ParsePosition position(0);
    UDate parsed = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) continue;
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(parsed, status);
    int32_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    if (U_FAILURE(status) || year < 1 || year > 9999 || !ClockHolds(parsed)) continue;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::milliseconds(static_cast<long long>(parsed))));
  }
  return std::nullopt;
}

std::string Culture::MonthName(int month) const {
  if (month < 1 || month > 12) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(LocaleOf(name), status);
  if (U_FAILURE(status)) return {};
  int32_t count = 0;
  const icu::UnicodeString* months =
      symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  if (!months || month > count) return {};
  return ToUtf8(months[month - 1]);
}

}  // namespace engine
