// Shaped text: right-to-left runs, joining, fallback faces for scripts the default face
// lacks, and line breaks where ICU allows them. Needs the fonts of
// scripts/packages/text.txt (Noto core and CJK); skips a case whose face is missing.
#include <algorithm>

#include "engine/ui/detail/line_breaks.h"
#include "engine/ui/detail/text_runs.h"
#include "engine/ui/font.h"
#include "engine/ui/text_generator.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

namespace {
class ShapedTextTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    font = Font::Default();
    if (!font) GTEST_SKIP() << "no system font (install fonts-dejavu-core via scripts/setup.sh)";
  }
  // Skips unless some face (the default or a fallback) draws every code point.
  void RequireFaces(const std::u32string& text) {
    for (char32_t c : text)
      if (c != U' ' && !font->FaceHas(font->FaceFor(c), c))
        GTEST_SKIP() << "no installed face draws U+" << std::hex << static_cast<unsigned>(c)
                     << " (install the fonts of scripts/packages/text.txt)";
  }
  std::shared_ptr<Font> font;
};
constexpr uint32_t Tag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint8_t(d);
}
}  // namespace

TEST_F(ShapedTextTest, ScriptsGetARunEachWithTheirDirectionAndFace) {
  struct Case {
    const char* text;
    uint32_t script;
    bool rightToLeft;
    bool fallback;  // drawn by a face other than the default
  };
  const Case cases[] = {
      {"سلام عليكم", Tag('A', 'r', 'a', 'b'), true, false},
      {"नमस्ते दुनिया", Tag('D', 'e', 'v', 'a'), false, true},
      {"สวัสดีครับ", Tag('T', 'h', 'a', 'i'), false, true},
      {"猫の絵", Tag('H', 'a', 'n', 'i'), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::u32string text = TextGenerator::DecodeUtf8(c.text);
    RequireFaces(text);
    ui::detail::ParagraphRuns runs = ui::detail::SplitRuns(*font, text);
    ASSERT_FALSE(runs.runs.empty());
    EXPECT_EQ(runs.rightToLeft, c.rightToLeft);
    EXPECT_FALSE(runs.runs.front().simple);
    EXPECT_EQ(runs.runs.front().script, c.script);
    if (c.fallback) {
      EXPECT_NE(runs.runs.front().face, 0);
    }
    EXPECT_EQ(runs.runs.front().level % 2 != 0, c.rightToLeft);
    // Drawn with real glyphs, never the missing-glyph box.
    const ui::detail::TextRun& run = runs.runs.front();
    for (const Font::ShapedGlyph& g :
         font->Shape(run.face, std::u32string_view(text).substr(run.begin, run.end - run.begin), run.script,
                     c.rightToLeft, 32))
      EXPECT_NE(g.index, 0u);
  }
}

TEST_F(ShapedTextTest, ArabicLettersJoinAndRunRightToLeft) {
  std::u32string word = TextGenerator::DecodeUtf8("سلم");
  RequireFaces(word);
  int face = font->FaceFor(word[0]);
  uint32_t arab = Tag('A', 'r', 'a', 'b');
  const auto alone = font->Shape(face, word.substr(0, 1), arab, true, 32);
  const auto joined = font->Shape(face, word, arab, true, 32);
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(joined.size(), 3u);
  // Visual order: the first letter is the last glyph, in its initial (joining) form.
  EXPECT_EQ(joined.back().cluster, 0u);
  EXPECT_NE(joined.back().index, alone.front().index);

  TextSettings s;
  s.fontSize = 40;
  s.alignment = TextAnchor::MiddleLeft;
  TextLayout layout = TextGenerator::Layout(*font, "سلم abc", Rect(0, 0, 600, 100), s);
  EXPECT_EQ(layout.direction, TextDirection::RightToLeft);
  EXPECT_TRUE(layout.mixedDirections);
  EXPECT_EQ(layout.glyphCount, 7u);
  // A right-to-left paragraph puts its Latin word (logically last) at the left.
  ASSERT_GE(layout.quads.size(), 6u);
  float latinRight = layout.quads[2].area.XMax();
  EXPECT_LT(latinRight, layout.quads[3].area.x + 1);
}

TEST_F(ShapedTextTest, DevanagariClustersShapeIntoFewerGlyphs) {
  std::u32string word = TextGenerator::DecodeUtf8("क्षि");  // ka virama ssa vowel-i: one conjunct
  RequireFaces(word);
  const auto glyphs = font->Shape(font->FaceFor(word[0]), word, Tag('D', 'e', 'v', 'a'), false, 32);
  EXPECT_LT(glyphs.size(), word.size());
  // The vowel sign i is drawn before (left of) the conjunct it follows.
  ASSERT_FALSE(glyphs.empty());
  EXPECT_EQ(glyphs.front().cluster, 0u);
}

TEST_F(ShapedTextTest, LatinTextIsDrawnGlyphByGlyphAsBefore) {
  std::u32string text = TextGenerator::DecodeUtf8("Office café, Ünïcödé 42");
  ui::detail::ParagraphRuns runs = ui::detail::SplitRuns(*font, text);
  ASSERT_EQ(runs.runs.size(), 1u);
  EXPECT_TRUE(runs.runs.front().simple);
  TextSettings s;
  s.fontSize = 30;
  s.alignment = TextAnchor::UpperLeft;
  TextLayout layout = TextGenerator::Layout(*font, "Office", Rect(0, 0, 600, 100), s);
  // No ligature: six glyphs, each at the sum of the advances before it.
  EXPECT_EQ(layout.glyphCount, 6u);
  float expected = 0;
  for (char32_t c : std::u32string(U"Office")) expected += font->Advance(c, 30);
  EXPECT_FLOAT_EQ(layout.width, expected);
}

TEST_F(ShapedTextTest, LinesBreakWhereIcuAllows) {
  struct Case {
    const char* text;
    std::vector<size_t> opportunities;
  };
  const Case cases[] = {
      {"one two  three", {4, 9, 14}},
      {"猫の絵", {1, 2, 3}},
      {"a-b", {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::detail::LineBreakOpportunities(TextGenerator::DecodeUtf8(c.text)), c.opportunities);
  }
  // Thai has no spaces between words: ICU's dictionary finds the breaks.
  EXPECT_GT(ui::detail::LineBreakOpportunities(TextGenerator::DecodeUtf8("สวัสดีครับ")).size(), 1u);

  std::u32string cjk = TextGenerator::DecodeUtf8("猫の絵と犬の絵と鳥の絵");
  RequireFaces(cjk);
  TextSettings s;
  s.fontSize = 40;
  TextLayout wrapped = TextGenerator::Layout(*font, "猫の絵と犬の絵と鳥の絵", Rect(0, 0, 200, 400), s);
  EXPECT_GT(wrapped.lineWidths.size(), 1u);
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 200.5f);
  EXPECT_EQ(wrapped.glyphCount, cjk.size());
}

TEST_F(ShapedTextTest, VisualOrderReversesRightToLeftLevels) {
  struct Case {
    std::vector<int> levels;
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1}, {1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      {{1, 2, 1}, {2, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::detail::VisualOrder(c.levels), c.order);
}

TEST_F(ShapedTextTest, ShapedRunsAreCached) {
  std::u32string word = TextGenerator::DecodeUtf8("سلام");
  RequireFaces(word);
  int face = font->FaceFor(word[0]);
  const auto* first = &font->Shape(face, word, Tag('A', 'r', 'a', 'b'), true, 24);
  const auto* again = &font->Shape(face, word, Tag('A', 'r', 'a', 'b'), true, 24);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, &font->Shape(face, word, Tag('A', 'r', 'a', 'b'), true, 25));
}

}  // namespace ui_test
