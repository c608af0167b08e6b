/*
 * Turns UTF-8 text into positioned glyph quads, or only into its measurements. The text is decoded
 * to code points, split into paragraphs with an advance per code point, broken into lines, and
 * then drawn line by line from the top of the box. Glyph metrics come in raster pixels and are
 * scaled by unit into canvas units, so line breaking and alignment work in canvas units
 * throughout. Best fit repeats the measuring half at several sizes and draws once, at the chosen
 * size.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/detail/line_breaks.h"
#include "engine/ui/detail/text_runs.h"
#include "engine/ui/font.h"

namespace engine::ui {
namespace {

// One stretch of text between newlines. The view points into the decoded string, which must
// outlive it.
struct Paragraph {
  std::u32string_view text;
  detail::ParagraphRuns runs;
  std::vector<float> advances;  // canvas units per code point: a cluster's whole width on its first
  std::vector<size_t> breaks;   // where a line may start (made only when wrapping)
  size_t glyphs = 0;            // after shaping the paragraph whole
};

struct Line {
  size_t paragraph = 0;
  size_t begin = 0, end = 0;  // code point range in the paragraph, trailing spaces excluded
  float width = 0;
};

int PixelSizeFor(float fontSize, float pixelScale) { return Font::RasterSize(fontSize * pixelScale); }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\u3000'; }

std::string_view::size_type Len(const detail::TextRun& run) { return run.end - run.begin; }

// Runs, advances and (when wrapping) break opportunities of each paragraph ('\n' apart).
std::vector<Paragraph> ReadParagraphs(Font& font, const std::u32string& text, int px, float unit, bool breaks) {
  std::vector<Paragraph> out;
  std::u32string_view all(text);
  // The loop runs at least once, so empty text still gives one paragraph, and "a\n" gives two, the
  // second one empty.
  for (size_t begin = 0;;) {
    size_t end = all.find(U'\n', begin);
    Paragraph p;
    p.text = all.substr(begin, end == std::u32string_view::npos ? std::u32string_view::npos : end - begin);
    p.runs = detail::SplitRuns(font, p.text);
    p.advances.assign(p.text.size(), 0.0f);
    for (const detail::TextRun& run : p.runs.runs) {
      if (run.simple) {
        for (size_t i = run.begin; i < run.end; ++i) p.advances[i] = font.Advance(p.text[i], px) * unit;
        p.glyphs += Len(run);
        continue;
      }
      const auto& shaped = font.Shape(run.face, p.text.substr(run.begin, Len(run)), run.script, run.level % 2 != 0, px);
      // Clusters count from the start of the run. Glyphs sharing a cluster add up on one code
      // point, and the clamp keeps a stray index inside the run.
      for (const Font::ShapedGlyph& g : shaped)
        p.advances[run.begin + std::min<size_t>(g.cluster, Len(run) - 1)] += g.advance * unit;
      p.glyphs += shaped.size();
    }
    if (breaks) p.breaks = detail::LineBreakOpportunities(p.text);
    out.push_back(std::move(p));
    if (end == std::u32string_view::npos) break;
    begin = end + 1;
  }
  return out;
}

float Width(const Paragraph& p, size_t begin, size_t end) {
  float w = 0;
  for (size_t i = begin; i < end; ++i) w += p.advances[i];
  return w;
}

// Dropping trailing spaces from the range and the width keeps them from shifting centred or
// right-aligned lines. Leading spaces stay.
Line Trimmed(const Paragraph& p, size_t index, size_t begin, size_t end) {
  while (end > begin && IsSpace(p.text[end - 1])) --end;
  return Line{index, begin, end, Width(p, begin, end)};
}

// Breaks paragraphs into lines no wider than wrapWidth (<= 0: only at '\n'), at the last
// opportunity that fits, else inside the word that alone is wider than the line.
std::vector<Line> BreakLines(const std::vector<Paragraph>& paragraphs, float wrapWidth) {
  std::vector<Line> lines;
  for (size_t index = 0; index < paragraphs.size(); ++index) {
    const Paragraph& p = paragraphs[index];
    size_t begin = 0, next = 0;  // next: the first opportunity after begin not yet passed
    size_t lastBreak = 0;        // the last opportunity seen in this line (0: none)
    float pen = 0;
    for (size_t i = 0; i < p.text.size(); ++i) {
      // Relies on the opportunities being in ascending order. One that equals i counts already, so
      // the line can be cut right before the current code point.
      while (wrapWidth > 0 && next < p.breaks.size() && p.breaks[next] <= i) {
        if (p.breaks[next] > begin) lastBreak = p.breaks[next];
        ++next;
      }
      float advance = p.advances[i];
      // Spaces may hang over the edge without starting a new line. The i > begin test leaves at
      // least one code point on each line, even when that one is wider than wrapWidth.
      if (wrapWidth > 0 && pen + advance > wrapWidth + 1e-3f && !IsSpace(p.text[i]) && i > begin) {
        // With "aa bbb", advances of 10 and wrapWidth 45, index 4 would reach 50. The cut goes
        // back to the opportunity at 3, leaving "aa" with width 20.
        size_t cut = lastBreak > begin ? lastBreak : i;
        lines.push_back(Trimmed(p, index, begin, cut));
        begin = cut;
        lastBreak = 0;
        // Code points between the cut and i have moved to the new line, so the pen starts at their
        // width: 10 in the "aa bbb" case, for the first b.
        pen = Width(p, begin, i);
      }
      pen += advance;
    }
    // Pushed even for an empty paragraph, so blank lines take up height and the line list is not
    // empty.
    lines.push_back(Trimmed(p, index, begin, p.text.size()));
  }
  return lines;
}

// The widest stretch between two break opportunities (what wrapping cannot split).
float WidestWord(const std::vector<Paragraph>& paragraphs) {
  float widest = 0;
  for (const Paragraph& p : paragraphs) {
    size_t begin = 0;
    for (size_t at : p.breaks) {
      size_t end = at;
      while (end > begin && IsSpace(p.text[end - 1])) --end;
      widest = std::max(widest, Width(p, begin, end));
      begin = at;
    }
  }
  return widest;
}

// Draws one line's runs in visual order from x; returns the glyphs drawn.
size_t EmitLine(Font& font, const Paragraph& p, const Line& l, float x, float base, int px, float unit,
                std::vector<GlyphQuad>& quads) {
  // The part of a run that falls on this line. levels is filled in step with pieces, so the
  // indices from VisualOrder select pieces.
  struct Piece {
    const detail::TextRun* run;
    size_t begin, end;
  };
  std::vector<Piece> pieces;
  std::vector<int> levels;
  for (const detail::TextRun& run : p.runs.runs) {
    size_t b = std::max(run.begin, l.begin), e = std::min(run.end, l.end);
    if (b >= e) continue;
    pieces.push_back({&run, b, e});
    levels.push_back(run.level);
  }
  auto place = [&](const Font::Glyph& g, float originX, float offsetY) {
    if (g.width <= 0 || g.height <= 0) return;
    // Whole raster pixels keep glyph edges sharp.
    float left = std::round(originX / unit) * unit + g.bearingX * unit;
    // bearingY is the glyph's top above the baseline, so bearingY 10 with height 12 puts the
    // bottom 2 raster pixels below it.
    float bottom = base + std::round(offsetY) * unit + (g.bearingY - static_cast<float>(g.height)) * unit;
    quads.push_back({Rect{left, bottom, static_cast<float>(g.width) * unit, static_cast<float>(g.height) * unit}, g.uv});
  };
  float pen = std::round(x / unit) * unit;
  size_t count = 0;
  for (size_t k : detail::VisualOrder(levels)) {
    const Piece& piece = pieces[k];
    if (piece.run->simple) {
      for (size_t i = piece.begin; i < piece.end; ++i) {
        const Font::Glyph& g = font.GetGlyph(p.text[i], px);
        place(g, pen, 0);
        pen += g.advance * unit;
      }
      count += piece.end - piece.begin;
      continue;
    }
    // Only a later Shape resets the run cache; rasterising the glyphs below leaves it alone.
    const std::vector<Font::ShapedGlyph>& glyphs = font.Shape(piece.run->face, p.text.substr(piece.begin, piece.end - piece.begin),
                                                       piece.run->script, piece.run->level % 2 != 0, px);
    for (const Font::ShapedGlyph& s : glyphs) {
      const Font::Glyph& g = font.GetShapedGlyph(piece.run->face, s.index, px);
      place(g, pen + s.offsetX * unit, s.offsetY);
      pen += s.advance * unit;
    }
    count += glyphs.size();
  }
  return count;
}

TextLayout LayoutAt(Font& font, const std::u32string& text, const Rect& box, const TextSettings& s, float size,
                    bool emit, float* widestWord = nullptr) {
  TextLayout out;
  out.fontSize = size;
  int px = PixelSizeFor(size, s.pixelScale);
  // RasterSize may not return exactly the size asked for; dividing by the real px keeps the text
  // at its requested canvas size.
  float unit = size / static_cast<float>(px);  // canvas units per raster pixel
  bool wrapping = s.wrap && box.width > 0;
  // Opportunities are also needed without wrapping when the caller asks for the widest word.
  std::vector<Paragraph> paragraphs = ReadParagraphs(font, text, px, unit, wrapping || widestWord);
  std::vector<Line> lines = BreakLines(paragraphs, wrapping ? box.width : 0);
  if (widestWord) *widestWord = WidestWord(paragraphs);
  float lineHeight = font.LineHeight(px) * unit * s.lineSpacing;
  float ascender = font.Ascender(px) * unit;
  float descender = font.Descender(px) * unit;
  // The last line adds only its glyph extent, not a full line step. Three lines with step 24,
  // ascender 18 and descender -6 make 48 + 24 = 72.
  out.height = lineHeight * static_cast<float>(lines.size() - 1) + (ascender - descender);
  for (const Line& l : lines) {
    out.width = std::max(out.width, l.width);
    out.lineWidths.push_back(l.width);
  }
  if (!paragraphs.empty()) {
    out.direction = paragraphs.front().runs.rightToLeft ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    for (const Paragraph& p : paragraphs) out.mixedDirections = out.mixedDirections || p.runs.mixed ||
                                                                p.runs.rightToLeft != paragraphs.front().runs.rightToLeft;
  }
  // Measuring stops before any quads are made. Its glyph count comes from whole paragraphs, while
  // drawing counts the glyphs of each line after trimming and reshaping.
  if (!emit) {
    for (const Paragraph& p : paragraphs) out.glyphCount += p.glyphs;
    return out;
  }
  // Needs TextAnchor to be ordered in rows of three, top row first and left to right: value 5
  // gives column 2 and row 1, the right edge at middle height.
  int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  // y points up, so the first line hangs from top. Centring a height of 40 in a box of 100 starts
  // 30 below YMax; text taller than the box sticks out equally at both ends.
  float top = row == 0 ? box.YMax() : row == 1 ? box.YMax() - (box.height - out.height) * 0.5f : box.YMin() + out.height;
  float baseline = top - ascender;
  for (const Line& l : lines) {
    float x = column == 0 ? box.XMin() : column == 1 ? box.XMin() + (box.width - l.width) * 0.5f : box.XMax() - l.width;
    // Only the copy is snapped to whole raster pixels. baseline itself stays exact, so rounding
    // does not add up from line to line.
    float base = std::round(baseline / unit) * unit;
    out.glyphCount += EmitLine(font, paragraphs[l.paragraph], l, x, base, px, unit, out.quads);
    baseline -= lineHeight;
  }
  return out;
}

// Uses the same tolerance as BreakLines, so a word that was allowed on a line is not rejected
// here.
bool Fits(const TextLayout& layout, const Rect& box, float widestWord, const TextSettings& s) {
  if (layout.height > box.height + 1e-3f) return false;
  if (!s.wrap) return layout.width <= box.width + 1e-3f;
  // With wrapping a word wider than the box would be split: that does not fit either.
  return widestWord <= box.width + 1e-3f;
}

}  // namespace

std::u32string TextGenerator::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow: 0xE2 shifted right by 4 is 0xE, so
    // two. A continuation byte in lead position gives -1.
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
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = (code << 6) | (c & 0x3F);
    }
    // Only the lead byte is skipped, so the bytes after it are read afresh: C3 41 gives a
    // replacement mark and then "A".
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Dropping carriage returns makes "\r\n" act as a single line break.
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
    // Raised to at least lo, so the search tries one size or more even when maxSize is below
    // minSize.
    int hi = static_cast<int>(std::floor(std::max(s.maxSize, static_cast<float>(lo))));
    int best = lo;
    // Binary search, which assumes that sizes above a failing one fail too. From 10..40 it tries
    // 25, then 33 if that fits or 17 if not.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      float widestWord = 0;
      TextLayout trial = LayoutAt(font, codes, box, s, static_cast<float>(mid), false, &widestWord);
      if (Fits(trial, box, widestWord, s)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best);
  }
  // With best fit the size comes from the search and fontSize is ignored.
  return LayoutAt(font, codes, box, s, size, true);
}

TextLayout TextGenerator::Measure(Font& font, std::string_view text, float fontSize, float pixelScale,
                                  float wrapWidth) {
  TextSettings s;
  s.fontSize = fontSize;
  s.pixelScale = pixelScale;
  s.wrap = wrapWidth > 0;
  // The box needs no height because only drawing and Fits read it, and neither happens here.
  return LayoutAt(font, DecodeUtf8(text), Rect(0, 0, wrapWidth, 0), s, fontSize, false);
}

}  // namespace engine::ui
