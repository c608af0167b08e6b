// Splits a paragraph into runs the shaper can take whole: one bidirectional level
// (FriBiDi, the Unicode bidirectional algorithm), one script (HarfBuzz's Unicode data)
// and one face (the font's own or a fallback that has the characters).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ui {
class Font;
}

namespace engine::ui::detail {

struct TextRun {
  size_t begin = 0, end = 0;  // code point range in the paragraph
  int level = 0;              // bidirectional embedding level: odd runs right to left
  uint32_t script = 0;        // ISO 15924 tag as HarfBuzz spells it
  int face = 0;               // of the font
  // Drawn glyph by glyph from the font's own face as before shaping: left to right
  // Latin, Greek, Cyrillic and punctuation with no combining marks.
  bool simple = true;
};

struct ParagraphRuns {
  std::vector<TextRun> runs;
  bool rightToLeft = false;  // the paragraph's base direction (its first strong letter)
  bool mixed = false;        // both directions occur
};

ParagraphRuns SplitRuns(Font& font, std::u32string_view paragraph);

// Visual order of the runs of one line (indices into runs), by rule L2 of the
// bidirectional algorithm: from the highest level down to the lowest odd one, every
// sequence of runs at that level or higher is reversed.
std::vector<size_t> VisualOrder(const std::vector<int>& levels);

}  // namespace engine::ui::detail
