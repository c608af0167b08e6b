/*
 * Turns floats, ints and flags into text and back without consulting the locale, by way of
 * std::to_chars and std::from_chars. The parsers share one pattern: trim, drop a plus sign,
 * convert, then insist that the whole text was used. FormatFloat takes its digits from the library
 * but places the point and exponent itself.
 */
#include "engine/storage/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// The result is a view into the caller's text, so it lives only as long as that text. All-space
// input gives an empty view.
std::string_view TrimXmlSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string XmlText::FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Both zeros compare equal to 0, so only signbit can tell them apart.
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";

  // Shortest round-trip digits in scientific form, e.g. "1.2345e-07".
  char buffer[32];
  std::to_chars_result done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<size_t>(done.ptr - buffer));
  bool negative = scientific.front() == '-';
  if (negative) scientific.remove_prefix(1);
  size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  // value = 0.d1d2d3... * 10^scale
  int scale = exponent + 1;
  // A float's shortest form has at most 9 digits, so the limit works out as 9. For 1.5e10 the
  // digits are "15" and scale is 11, which selects scientific form.
  int maxDigits = std::max(static_cast<int>(digits.size()), 9);

  std::string out = negative ? "-" : "";
  // The lower edge: 0.0001 has scale -3 and stays fixed, 0.00001 has scale -4 and becomes "1E-05".
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    int shown = scale - 1;
    out += shown < 0 ? "E-" : "E+";
    std::string magnitude = std::to_string(std::abs(shown));
    // Exponents are padded to two digits, so 5 is written "05".
    if (magnitude.size() < 2) out += '0';
    out += magnitude;
  } else if (scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  } else if (scale >= static_cast<int>(digits.size())) {
    // Digits "12" with scale 4 need two zeros to make "1200".
    out += digits;
    out.append(static_cast<size_t>(scale) - digits.size(), '0');
  } else {
    // Digits "125" with scale 2 split into "12" and "5", giving "12.5".
    out.append(digits, 0, static_cast<size_t>(scale));
    out += '.';
    out.append(digits, static_cast<size_t>(scale), std::string::npos);
  }
  return out;
}

std::string XmlText::FormatInt(int value) { return std::to_string(value); }

std::optional<float> XmlText::ParseFloat(std::string_view text) {
  text = TrimXmlSpace(text);
  if (text == "INF" || text == "Infinity") return HUGE_VALF;
  if (text == "-INF" || text == "-Infinity") return -HUGE_VALF;
  if (text == "NaN") return std::nanf("");
  // std::from_chars accepts a minus sign but not a plus, so one plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  float value = 0;
  std::from_chars_result done = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Out of range: the nearest representable value, as the platform's parser gives.
  if (done.ec == std::errc::result_out_of_range && done.ptr == text.data() + text.size()) {
    double wide = 0;
    std::from_chars(text.data(), text.data() + text.size(), wide, std::chars_format::general);
    return static_cast<float>(wide);
  }
  // Success alone is not enough: "1.5x" converts up to the x and must still be refused.
  if (done.ec != std::errc() || done.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Overflow comes back as an error, so "2147483648" gives nothing instead of a clamped value.
std::optional<int> XmlText::ParseInt(std::string_view text) {
  text = TrimXmlSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  std::from_chars_result done = std::from_chars(text.data(), text.data() + text.size(), value);
  if (done.ec != std::errc() || done.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Matching is exact and case-sensitive, so "True" gives nothing.
std::optional<bool> XmlText::ParseBool(std::string_view text) {
  text = TrimXmlSpace(text);
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

}  // namespace engine
