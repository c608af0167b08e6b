// An RGBA colour with float channels in 0..1: exact and tolerance comparison, byte
// packing for codecs and textures, and HTML colour text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // Exact channel equality (palette colours are compared exactly).
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

  // Sum of squared channel differences, the tolerance measure for fixed colours.
  constexpr float SqrDistance(const Color& o) const {
    float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da;
  }
  // Tolerance equality: squared channel differences sum below 9.9999994e-11.
  constexpr bool ApproximatelyEquals(const Color& o) const { return SqrDistance(o) < 9.9999994e-11f; }

  static Color Lerp(const Color& a, const Color& b, float t);
  // Channel bytes (rounded, clamped) for codecs and textures.
  uint32_t ToRGBA32() const;
  static Color FromRGBA32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

  // Parses an HTML colour: #RGB, #RGBA, #RRGGBB, #RRGGBBAA or a common colour name.
  static std::optional<Color> TryParseHtmlString(std::string_view text);
  // "RRGGBB" upper-case hex of the colour (alpha dropped).
  std::string ToHexRGB() const;

  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace engine
