// Internal: number, length and list scanning for SVG attribute text.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine::vector::detail {

// Reads SVG numbers one after another ("10-5.5.5e2" is 10, -5.5, .5e2), skipping
// whitespace and at most one comma between them.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text(text) {}

  // The next number, or nothing (position unchanged) when none follows.
  std::optional<float> Next();
  // A path-data flag: a single '0' or '1'.
  std::optional<bool> NextFlag();
  void SkipSeparators();
  bool AtEnd();
  size_t Position() const { return pos; }
  std::string_view Rest() const { return text.substr(pos); }
  void Advance(size_t n) { pos += n; }
  char Peek() const { return pos < text.size() ? text[pos] : '\0'; }

 private:
  std::string_view text;
  size_t pos = 0;
};

// Which viewport dimension a percentage refers to.
enum class LengthAxis { X, Y, Diagonal };

// The font size em and ex refer to when none is set (resvg's and Chrome's medium).
inline constexpr float kDefaultFontSize = 12.0f;

// What relative lengths refer to: the viewport (percentages) and the font size (em, ex).
struct ViewportSize {
  float width = 0, height = 0;
  float fontSize = kDefaultFontSize;
};

// A whole number (optionally with leading/trailing whitespace).
std::optional<float> ParseNumber(std::string_view text);
// A length with an optional unit (px pt pc mm cm in em ex %), in user units; an ex is
// half an em.
std::optional<float> ParseLength(std::string_view text, LengthAxis axis, ViewportSize viewport);
// A number or percentage as a fraction ("50%" -> 0.5, "0.5" -> 0.5).
std::optional<float> ParseFraction(std::string_view text);
std::vector<float> ParseNumberList(std::string_view text);
std::string_view Trim(std::string_view text);
bool IsSpace(char c);

}  // namespace engine::vector::detail
