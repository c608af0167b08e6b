/*
 * Turns a UTF-8 string into positioned glyph quads. Layout decodes the text to code points,
 * settles the size (by a binary search over trial layouts with best fit) and hands over to
 * LayoutAt, which breaks the lines, measures the block and places the glyphs. Advances are read at
 * the raster size and scaled by unit to canvas units, in measuring as in placing, so both agree on
 * widths.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"

namespace engine::ui {
namespace {

struct Line {
  size_t begin = 0, end = 0;  // code point range, trailing spaces excluded from width
  float width = 0;
};

int PixelSizeFor(float fontSize, float pixelScale) { return Font::RasterSize(fontSize * pixelScale); }

// Breaks code points into lines no wider than wrapWidth (<= 0: only at '\n').
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int px, float unit, float wrapWidth) {
  std::vector<Line> lines;
  Line line;
  float pen = 0;
  // The latest space on this line, with the line's width before it: the point a wrap falls back
  // to.
  size_t lastSpace = std::u32string::npos;
  float widthAtSpace = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\n') {
      line.end = i;
      line.width = pen;
      lines.push_back(line);
      line = Line{i + 1, i + 1, 0};
      pen = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    float advance = font.Advance(c, px) * unit;
    if (c == U' ') {
      lastSpace = i;
      widthAtSpace = pen;
    }
    // A space may hang past the edge, and i > line.begin leaves at least one character on a line
    // however narrow the box is. With wrapWidth 100, pen 95 and advance 10, the 105 is too wide
    // and the line ends before c.
    if (wrapWidth > 0 && pen + advance > wrapWidth + 1e-3f && c != U' ' && i > line.begin) {
      if (lastSpace != std::u32string::npos && lastSpace > line.begin) {
        line.end = lastSpace;
        line.width = widthAtSpace;
        lines.push_back(line);
        line = Line{lastSpace + 1, lastSpace + 1, 0};
        pen = 0;
        // The characters after the space move to the new line, so their width is summed again; c
        // itself is added below the branch.
        for (size_t k = line.begin; k < i; ++k) pen += font.Advance(text[k], px) * unit;
      } else {
        // With no space to fall back to, the word is split before c.
        line.end = i;
        line.width = pen;
        lines.push_back(line);
        line = Line{i, i, 0};
        pen = 0;
      }
      lastSpace = std::u32string::npos;
    }
    pen += advance;
  }
  line.end = text.size();
  line.width = pen;
  // Pushed even for empty text, so there is at least one line and lines.size() - 1 in LayoutAt
  // cannot wrap around.
  lines.push_back(line);
  // Trailing spaces do not count toward alignment.
  for (Line& l : lines)
    while (l.end > l.begin && text[l.end - 1] == U' ') {
      l.width -= font.Advance(U' ', px) * unit;
      --l.end;
    }
  return lines;
}

TextLayout LayoutAt(Font& font, const std::u32string& text, const Rect& box, const TextSettings& s, float size,
                    bool emit) {
  TextLayout out;
  out.fontSize = size;
  int px = PixelSizeFor(size, s.pixelScale);
  float unit = size / static_cast<float>(px);  // canvas units per raster pixel
  std::vector<Line> lines = BreakLines(font, text, px, unit, s.wrap ? box.width : 0);
  float lineHeight = font.LineHeight(px) * unit * s.lineSpacing;
  float ascender = font.Ascender(px) * unit;
  float descender = font.Descender(px) * unit;
  out.height = lineHeight * static_cast<float>(lines.size() - 1) + (ascender - descender);
  for (const Line& l : lines) {
    out.width = std::max(out.width, l.width);
    out.lineWidths.push_back(l.width);
  }
  if (!emit) return out;
  // The anchors are listed row by row in threes: MiddleRight is 5, so column 2 and row 1.
  int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  float top = row == 0 ? box.YMax() : row == 1 ? box.YMax() - (box.height - out.height) * 0.5f : box.YMin() + out.height;
  float baseline = top - ascender;
  for (const Line& l : lines) {
    float x = column == 0 ? box.XMin() : column == 1 ? box.XMin() + (box.width - l.width) * 0.5f : box.XMax() - l.width;
    // Whole raster pixels keep glyph edges sharp.
    float pen = std::round(x / unit) * unit;
    float base = std::round(baseline / unit) * unit;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Font::Glyph& g = font.GetGlyph(text[i], px);
      if (g.width > 0 && g.height > 0) {
        Rect area{pen + g.bearingX * unit, base + (g.bearingY - static_cast<float>(g.height)) * unit,
                  static_cast<float>(g.width) * unit, static_cast<float>(g.height) * unit};
        out.quads.push_back({area, g.uv});
      }
      pen += g.advance * unit;
    }
    baseline -= lineHeight;
  }
  return out;
}

bool Fits(const TextLayout& layout, const Rect& box, const std::u32string& text, Font& font, float size,
          const TextSettings& s) {
  if (layout.height > box.height + 1e-3f) return false;
  if (!s.wrap) return layout.width <= box.width + 1e-3f;
  // With wrapping a word wider than the box would be split: that does not fit either.
  int px = PixelSizeFor(size, s.pixelScale);
  float unit = size / static_cast<float>(px);
  float word = 0;
  for (char32_t c : text) {
    if (c == U' ' || c == U'\n') {
      word = 0;
      continue;
    }
    word += font.Advance(c, px) * unit;
    if (word > box.width + 1e-3f) return false;
  }
  return true;
}

}  // namespace

std::u32string TextGenerator::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Through unsigned char, since a signed char would make bytes from 0x80 up negative and break
    // the range tests.
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(U'\uFFFD');  // a bad byte shows as one replacement mark
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');  // so does a sequence cut off at the end
      break;
    }
    char32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      // Six bits join per continuation byte: E2 82 AC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      code = (code << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips the lead byte alone, so a good character inside the failed span is still decoded.
      ++i;
      continue;
    }
    // Dropping the carriage return makes "\r\n" a single line break.
    if (code != U'\r') out.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

TextLayout TextGenerator::Layout(Font& font, std::string_view text, const Rect& box, const TextSettings& s) {
  std::u32string codes = DecodeUtf8(text);
  float size = s.fontSize;
  if (s.bestFit) {
    // The largest whole size in min..max that fits; the minimum when none does.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, s.minSize)));
    // A maxSize below the minimum is raised to it, so at least one size is tried.
    int hi = static_cast<int>(std::floor(std::max(s.maxSize, static_cast<float>(lo))));
    int best = lo;
    // Relies on smaller sizes fitting whenever a larger one does. For 10..40 it tries 25, then 33
    // if that fits or 17 if not.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      TextLayout trial = LayoutAt(font, codes, box, s, static_cast<float>(mid), false);
      if (Fits(trial, box, codes, font, static_cast<float>(mid), s)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best);
  }
  return LayoutAt(font, codes, box, s, size, true);
}

TextLayout TextGenerator::Measure(Font& font, std::string_view text, float fontSize, float pixelScale,
                                  float wrapWidth) {
  TextSettings s;
  s.fontSize = fontSize;
  s.pixelScale = pixelScale;
  s.wrap = wrapWidth > 0;
  // The box height of 0 does not matter: without emit, LayoutAt returns before it reads it.
  return LayoutAt(font, DecodeUtf8(text), Rect(0, 0, wrapWidth, 0), s, fontSize, false);
}

}  // namespace engine::ui
