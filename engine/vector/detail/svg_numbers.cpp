/*
 * Turns SVG attribute text into floats. NumberLength first measures a number by the SVG grammar,
 * and just that slice goes to ConvertNumber, so a following unit, comma or further number does not
 * disturb the conversion. The scanner walks a list from its stored position and puts that position
 * back when a read fails, while the Parse functions trim their text and judge it as a whole. Bad
 * input comes back as an empty optional.
 */
#include "engine/vector/detail/svg_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine::vector::detail {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of s (SVG grammar), 0 when none.
size_t NumberLength(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the dot, so ".5" and "5." are numbers while "." and "-" are
  // not.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is tried in j and taken over once a digit follows, so "2em" measures 1 and
    // leaves "em" as the unit, while "2e3" measures 3.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::optional<float> ConvertNumber(std::string_view s) {
  // std::from_chars takes a leading minus but rejects a plus, which SVG allows.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
  // Values beyond this are no drawing coordinates; keeping them finite after the
  // arithmetic of transforms and tessellation matters more than their exact size.
  if (!std::isfinite(value) || std::fabs(value) > 1e18) return std::nullopt;
  return static_cast<float>(value);
}
}  // namespace

void NumberScanner::SkipSeparators() {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == ',') {
    ++pos;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
  }
}

bool NumberScanner::AtEnd() {
  SkipSeparators();
  return pos >= text.size();
}

std::optional<float> NumberScanner::Next() {
  // Saved before the separators, so a failed read leaves the comma and spaces unread too.
  size_t start = pos;
  SkipSeparators();
  size_t len = NumberLength(text.substr(pos));
  if (len == 0) {
    pos = start;
    return std::nullopt;
  }
  auto value = ConvertNumber(text.substr(pos, len));
  if (!value) {
    pos = start;
    return std::nullopt;
  }
  pos += len;
  return value;
}

std::optional<bool> NumberScanner::NextFlag() {
  size_t start = pos;
  SkipSeparators();
  // Takes a single character because arc flags may run together: "01" is two flags here but the
  // one number 1 to Next().
  if (pos < text.size() && (text[pos] == '0' || text[pos] == '1')) return text[pos++] == '1';
  pos = start;
  return std::nullopt;
}

std::optional<float> ParseNumber(std::string_view text) {
  text = Trim(text);
  size_t len = NumberLength(text);
  if (len == 0 || len != text.size()) return std::nullopt;
  return ConvertNumber(text);
}

std::optional<float> ParseLength(std::string_view text, LengthAxis axis, ViewportSize viewport) {
  text = Trim(text);
  size_t len = NumberLength(text);
  if (len == 0) return std::nullopt;
  auto value = ConvertNumber(text.substr(0, len));
  if (!value) return std::nullopt;
  std::string_view unit = Trim(text.substr(len));
  float v = *value;
  if (unit.empty() || unit == "px") return v;
  if (unit == "%") {
    // For a 300 by 400 viewport the diagonal reference is sqrt(125000), about 353.6, so 10% gives
    // about 35.4.
    float ref = axis == LengthAxis::X   ? viewport.width
                : axis == LengthAxis::Y ? viewport.height
                                        : std::sqrt((viewport.width * viewport.width + viewport.height * viewport.height) / 2.0f);
    return v * ref / 100.0f;
  }
  if (unit == "pt") return v * 4.0f / 3.0f;
  if (unit == "pc") return v * 16.0f;
  if (unit == "mm") return v * 96.0f / 25.4f;
  if (unit == "cm") return v * 96.0f / 2.54f;
  if (unit == "in") return v * 96.0f;
  if (unit == "em") return v * viewport.fontSize;
  if (unit == "ex") return v * viewport.fontSize * 0.5f;
  return std::nullopt;
}

std::optional<float> ParseFraction(std::string_view text) {
  text = Trim(text);
  // The result is not clamped: "150%" gives 1.5, and callers that need 0 to 1 clamp it themselves.
  bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  return percent ? *v / 100.0f : *v;
}

std::vector<float> ParseNumberList(std::string_view text) {
  std::vector<float> values;
  // Stops at the first thing that is no number and keeps what came before: "1 2 x 3" gives 1 and
  // 2.
  NumberScanner scanner(text);
  while (auto v = scanner.Next()) values.push_back(*v);
  return values;
}

}  // namespace engine::vector::detail
