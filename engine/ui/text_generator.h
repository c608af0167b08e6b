// Lays text out in a box: UTF-8 decoding, runs by direction (FriBiDi), script and face
// (fontconfig fallbacks), shaping (HarfBuzz), line breaks where ICU allows them, word
// wrapping, alignment and best fit. Pure CPU work; measuring uses advances only, and
// only the glyphs of the final layout are rasterised into the font's atlas. A layout's uvs hold for the atlas
// generation it was made in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"

namespace engine::ui {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// What to lay out and how.
struct TextSettings {
  float fontSize = 40;       // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;          // break lines where ICU allows to fit the width
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool bestFit = false;      // shrink (between min and max size) until the text fits the box
  float minSize = 10;
  float maxSize = 40;
  float pixelScale = 1.0f;   // screen pixels per canvas unit (rasterisation size)
};

// One laid-out glyph: its rectangle in the box's space and its atlas uvs.
struct GlyphQuad {
  Rect area;
  Rect uv;
};

enum class TextDirection { LeftToRight, RightToLeft };

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<float> lineWidths;
  float fontSize = 0;        // the size used (best fit may shrink it)
  float height = 0;          // of the block of lines
  float width = 0;           // of the widest line
  size_t glyphCount = 0;     // glyphs drawn after shaping (spaces included)
  TextDirection direction = TextDirection::LeftToRight;  // of the first paragraph
  bool mixedDirections = false;  // runs of both directions
};

class TextGenerator {
 public:
  static TextLayout Layout(Font& font, std::string_view text, const Rect& box, const TextSettings& settings);
  // Width and height the text needs at its size without wrapping limits (wrapWidth <= 0).
  static TextLayout Measure(Font& font, std::string_view text, float fontSize, float pixelScale, float wrapWidth);
  static std::u32string DecodeUtf8(std::string_view text);
};

}  // namespace engine::ui
