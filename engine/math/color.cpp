/*
 * Converts colours between float channels, packed bytes and text. Floats become bytes through
 * ToByte, which clamps and rounds, so both ToRGBA32 and ToHexRGB accept channels outside 0 to 1.
 * Parsing takes either '#' with hex digits or a name from a fixed table, and reports anything else
 * as no value.
 */
#include "engine/math/color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Gives -1 for a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamping comes first so that the cast cannot wrap. 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

struct NamedColor {
  std::string_view name;
  Color color;
};

// Names must be lower case here, because the lookup lowers the text before comparing.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", {1, 0, 0, 1}},           {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},          {"darkblue", {0, 0, 160 / 255.0f, 1}},
    {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
    {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
    {"yellow", {1, 1, 0, 1}},        {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},       {"white", {1, 1, 1, 1}},
    {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
    {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"black", {0, 0, 0, 1}},         {"orange", {1, 165 / 255.0f, 0, 1}},
    {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
    {"maroon", {128 / 255.0f, 0, 0, 1}},
    {"green", {0, 128 / 255.0f, 0, 1}},
    {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
    {"navy", {0, 0, 128 / 255.0f, 1}},
    {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
    {"magenta", {1, 0, 1, 1}},
}};

}  // namespace

Color Color::Lerp(const Color& a, const Color& b, float t) {
  // Outside 0 to 1 the result stays at a or b.
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint32_t Color::ToRGBA32() const {
  // Red is the lowest byte and alpha the highest: (1, 0.5, 0, 1) gives 0xFF0080FF.
  return uint32_t(ToByte(r)) | uint32_t(ToByte(g)) << 8 | uint32_t(ToByte(b)) << 16 | uint32_t(ToByte(a)) << 24;
}

Color Color::FromRGBA32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::optional<Color> Color::TryParseHtmlString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    std::string_view hex = text.substr(1);
    // Checking each digit first means the two helpers below never meet a -1.
    for (char c : hex)
      if (HexDigit(c) < 0) return std::nullopt;
    // Two digits make one byte: "A5" is 10 * 16 + 5 = 165.
    auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
    // Multiplying by 17 doubles the digit, so "F" gives 255, the same as "FF".
    auto single = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 17); };
    switch (hex.size()) {
      // Three or six digits carry no alpha, which is left to the default argument of FromRGBA32.
      case 3: return FromRGBA32(single(0), single(1), single(2));
      case 4: return FromRGBA32(single(0), single(1), single(2), single(3));
      case 6: return FromRGBA32(pair(0), pair(2), pair(4));
      case 8: return FromRGBA32(pair(0), pair(2), pair(4), pair(6));
      default: return std::nullopt;
    }
  }
  std::string lower(text);
  // The unsigned char parameter matters, as tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& named : kNames)
    if (named.name == lower) return named.color;
  return std::nullopt;
}

// Alpha is left out and no '#' is added, so a caller must put one in front before parsing the text
// again.
std::string Color::ToHexRGB() const {
  static const char* digits = "0123456789ABCDEF";
  std::string out(6, '0');
  uint8_t bytes[3] = {ToByte(r), ToByte(g), ToByte(b)};
  for (int i = 0; i < 3; ++i) {
    // The high four bits come first: 165 gives 'A' for 10, then '5'.
    out[i * 2] = digits[bytes[i] >> 4];
    out[i * 2 + 1] = digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace engine
