// Layout of rectangles and canvases, text layout and image geometry.
#include <cmath>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_generator.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

// Checks the geometry the interface computes: where rectangles land, how canvases scale and sort,
// how text is wrapped, sized and decoded, and which part of an image a radial fill covers. The
// rectangle, canvas and fill tests change settings, call UpdateLayout themselves and then read the
// results, without running a frame. The text tests that need a font call the generator directly
// with a box and settings, so they need no canvas.
TEST_F(UITest, AnchorsPivotAndStretchPlaceRectangles) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = GameObject::Create("Panel", canvas);
  // The margins run left, bottom, right, top: 40 + 60 comes off the width and 100 + 200 off the
  // height.
  RectTransform::Of(panel)->Stretch(40, 100, 60, 200);
  GameObject* corner = GameObject::Create("Corner", panel);
  // With the pivot at its own top-right, the corner's local origin is that very point, which is
  // why transforming zero below gives its top-right on screen: 1080 - 60 - 10 = 1010 and 1920 -
  // 200 - 10 = 1710.
  RectTransform::Of(corner)->Place({1, 1}, {100, 50}, {-10, -10}, {1, 1});
  UISystem::Get().UpdateLayout();
  Rect r = RectTransform::Of(panel)->GetRect();
  EXPECT_FLOAT_EQ(r.width, 1080 - 100);
  EXPECT_FLOAT_EQ(r.height, 1920 - 300);
  // The corner's top-right sits 10 units inside the panel's top-right, in screen pixels.
  Vector3 topRight = corner->TransformPoint({0, 0, 0});
  EXPECT_NEAR(topRight.x, 1080 - 60 - 10, 1e-3);
  EXPECT_NEAR(topRight.y, 1920 - 200 - 10, 1e-3);
}

TEST_F(UITest, CanvasScalesFromTheReferenceByWidthOrHeight) {
  // The reference is 1080 by 1920. A match of 0 takes the width ratio, 1536 / 1080 or about 1.42,
  // and 1 takes the height ratio, 2048 / 1920 or about 1.07. In the 0.5 rows both ratios are
  // equal, so these rows do not pin down how the two are blended.
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {{1080, 1920, 0.5f, 1.0f}, {540, 960, 0.5f, 0.5f}, {1536, 2048, 0.0f, 1536.0f / 1080},
               {1536, 2048, 1.0f, 2048.0f / 1920}};
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    GameObject* o = MakeCanvas();
    auto* canvas = o->GetComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    UISystem::Get().UpdateLayout();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    // The canvas covers the screen exactly.
    EXPECT_NEAR(RectTransform::Of(o)->Size().x * canvas->ScaleFactor(), c.w, 1e-2);
    // Removed at once rather than at the end of a frame, since no frame runs here and the canvases
    // would pile up from case to case.
    GameObject::DestroyImmediate(o);
  }
}

TEST_F(UITest, HierarchyAndSortingOrderDecideDrawOrder) {
  // The canvas with the higher order is made first, so creation order alone would put C ahead of A
  // and B and fail the test.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  MakeElement("A", bottom, {0, 0}, {10, 10});
  MakeElement("B", bottom, {0, 0}, {10, 10});
  MakeElement("C", top, {0, 0}, {10, 10});
  UISystem::Get().UpdateLayout();
  const auto& e = UISystem::Get().Elements();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].object->Name(), "A");
  EXPECT_EQ(e[1].object->Name(), "B");
  EXPECT_EQ(e[2].object->Name(), "C");
}

class TextTest : public UITest {
 public:
  void SetUp() override {
    UITest::SetUp();
    font = Font::Default();
    // A skip raised in SetUp keeps the test body from running, so the tests can dereference the
    // font without checking it.
    if (!font) GTEST_SKIP() << "no system font (install fonts-dejavu-core via scripts/setup.sh)";
  }
  std::shared_ptr<Font> font;
};

TEST_F(TextTest, WrapsAlignsAndFitsToTheBox) {
  TextSettings s;
  s.fontSize = 40;
  s.alignment = TextAnchor::UpperLeft;
  Rect box(0, 0, 300, 400);
  TextLayout wrapped = TextGenerator::Layout(*font, "one two three four five six seven", box, s);
  EXPECT_GT(wrapped.lineWidths.size(), 1u);
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 300.5f);
  ASSERT_FALSE(wrapped.quads.empty());
  EXPECT_NEAR(wrapped.quads.front().area.x, 0, 6);  // left aligned
  // Y grows upwards and the box is 400 high, so the first glyph's upper edge must lie within 45
  // units of the top.
  EXPECT_GT(wrapped.quads.front().area.YMax(), 400 - 45);  // first line at the top

  s.alignment = TextAnchor::MiddleRight;
  TextLayout right = TextGenerator::Layout(*font, "Hi", box, s);
  EXPECT_NEAR(right.quads.back().area.XMax(), 300, 6);

  // The size is now searched for between the two limits; the sentence cannot fit this 300 by 120
  // box at 120, so the result must come out below the maximum.
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 120;
  TextLayout fitted = TextGenerator::Layout(*font, "Do you want to reset all the colored artwork?", Rect(0, 0, 300, 120), s);
  EXPECT_LT(fitted.fontSize, 120);
  EXPECT_GE(fitted.fontSize, 10);
  EXPECT_LE(fitted.height, 120.5f);
}

TEST_F(TextTest, RasterisesAtTheShownPixelSize) {
  TextSettings s;
  s.fontSize = 40;
  TextLayout at1 = TextGenerator::Layout(*font, "A", Rect(0, 0, 200, 100), s);
  s.pixelScale = 3;
  TextLayout at3 = TextGenerator::Layout(*font, "A", Rect(0, 0, 200, 100), s);
  ASSERT_EQ(at1.quads.size(), 1u);
  ASSERT_EQ(at3.quads.size(), 1u);
  // The same size in canvas units, from a bitmap three times as large.
  EXPECT_NEAR(at1.quads[0].area.width, at3.quads[0].area.width, 1.0);
  EXPECT_NEAR(at3.quads[0].uv.width / at1.quads[0].uv.width, 3.0, 0.35);
}

TEST_F(TextTest, BadUtf8BecomesReplacementMarks) {
  // Four codes come from seven bytes less one: the plain letter, a two-byte letter, a byte that is
  // never valid in UTF-8, and a three-byte sequence cut short, which counts once and not once per
  // byte.
  std::u32string codes = TextGenerator::DecodeUtf8("a\xC3\xA9\xFF\xE2\x82");
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[1], U'\u00E9');
  EXPECT_EQ(codes[2], U'\uFFFD');
}

TEST_F(UITest, RadialFillCoversItsShareOfTheRectangle) {
  GameObject* canvas = MakeCanvas();
  auto* image = MakeElement("Meter", canvas, {0, 0}, {200, 100})->GetComponent<Image>();
  image->SetType(ImageType::Filled);
  image->SetFillMethod(FillMethod::Radial360);
  UISystem::Get().UpdateLayout();
  // A 36 degree wedge from the top of this 200 by 100 rectangle covers about 908 square units, not
  // a tenth of 20000, so 0.1 and 0.8 are only checked for drawing something.
  for (float amount : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    image->SetFillAmount(amount);
    const UIMesh& mesh = image->GetMesh(1);
    double area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      Vector2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
              c = mesh.vertices[mesh.indices[i + 2]].position;
      // Half the cross product is a triangle's area; the absolute value keeps the sum independent
      // of winding.
      area += std::fabs(Vector2::Cross(b - a, c - a)) * 0.5;
    }
    // A sweep over a rectangle covers its share of the area only at quarter turns.
    if (amount == 0.25f || amount == 0.5f || amount == 1.0f) EXPECT_NEAR(area, 20000 * amount, 1.0) << amount;
    else EXPECT_GT(area, 0) << amount;
  }
  // From the top, clockwise: a quarter covers the upper right.
  image->SetFillAmount(0.25f);
  // Positions count from the rectangle's lower left, so its centre is (100, 50) and the upper
  // right quarter has nothing below either value.
  for (const Vertex2D& v : image->GetMesh(1).vertices) {
    EXPECT_GE(v.position.x, 100 - 1e-3);
    EXPECT_GE(v.position.y, 50 - 1e-3);
  }
}

}  // namespace ui_test
