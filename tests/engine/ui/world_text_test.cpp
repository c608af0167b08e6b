// Large text on a world-space canvas, drawn headless: every glyph must show its own
// ink, whole, inside its own quad, whatever the size on screen and however many other
// sizes went through the glyph atlas before it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "tests/support/ui_fixture.h"

namespace ui_test {
using namespace engine;
using namespace engine::ui;

class WorldText : public UITest {
 public:
  static constexpr int kWidth = 360, kHeight = 640;
  void SetUp() override {
    UITest::SetUp();
    Screen::SetSize(kWidth, kHeight);
    render = RenderSystem::CreateHeadless();
    if (!render) GTEST_SKIP() << "no headless OpenGL (EGL + Mesa); run scripts/setup.sh";
    if (!Font::Default()) GTEST_SKIP() << "no system font";
  }
  void TearDown() override {
    render.reset();
    UITest::TearDown();
  }
  // A world-space canvas whose units reach the screen scaled by `zoom`, centred.
  GameObject* MakeWorldCanvas(float* zoom) {
    GameObject* o = GameObject::Create("World");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->worldToScreen = [zoom] {
      return Matrix4x4::TRS({kWidth * 0.5f, kHeight * 0.5f, 0}, Quaternion::Identity(), {*zoom, *zoom, 1});
    };
    RectTransform::Of(o)->SetSizeDelta({kWidth, kHeight});
    return o;
  }
  // A label like the coloring scene's: laid out 100 units wide, best fit, scaled into
  // a box `box` units wide.
  Text* MakeLabel(GameObject* parent, const std::string& value, float box, Vector2 at) {
    GameObject* holder = GameObject::Create("label", parent);
    RectTransform::Of(holder)->Place({0.5f, 0.5f}, {box, box}, at);
    GameObject* o = GameObject::Create("text", holder);
    RectTransform::Of(o)->Place({0.5f, 0.5f}, {100, 100});
    o->SetLocalScale({box / 100, box / 100, 1});
    auto* text = o->AddComponent<Text>();
    text->color = Color::White();
    text->SetWrap(false);
    text->SetBestFit(true, 1, 100);
    text->SetText(value);
    return text;
  }
  std::shared_ptr<Texture2D> Capture() {
    harness->RunFrames(2);
    auto picture = Texture2D::Create(kWidth, kHeight, TextureFormat::RGB24);
    EXPECT_TRUE(render->CaptureScreen(*picture));
    return picture;
  }
  std::unique_ptr<RenderSystem> render;
};

// Counts pixels inside a screen rectangle (bottom-left origin) that differ by more than
// a small tolerance between two captures.
int DifferingPixels(const Texture2D& a, const Texture2D& b, const Rect& area) {
  int differing = 0, bpp = a.BytesPerPixel();
  int x0 = std::max(0, int(area.XMin())), x1 = std::min(a.Width(), int(std::ceil(area.XMax())));
  int y0 = std::max(0, int(area.YMin())), y1 = std::min(a.Height(), int(std::ceil(area.YMax())));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = a.RawPixels().data() + (size_t(y) * a.Width() + x) * bpp;
      const uint8_t* q = b.RawPixels().data() + (size_t(y) * b.Width() + x) * bpp;
      if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8) ++differing;
    }
  return differing;
}

int InkedPixels(const Texture2D& picture, const Rect& area) {
  auto black = Texture2D::Create(picture.Width(), picture.Height(), TextureFormat::RGB24);
  return DifferingPixels(picture, *black, area);
}

// A zoomed-in picture: one label in view and many of other sizes around it, off the
// screen. A label must look exactly as it does alone, at every zoom; the others once
// filled and cleared the glyph atlas every frame and left it showing pieces of other
// glyphs and glyphs cut off.
TEST_F(WorldText, ZoomedLabelLooksAsItDoesAlone) {
  float zoom = 1;
  GameObject* world = MakeWorldCanvas(&zoom);
  const float box = 60;
  MakeLabel(world, "68", box, {0, 0});
  std::vector<GameObject*> others;
  for (int i = 0; i < 60; ++i) {
    float angle = float(i) * 0.7f, radius = 400 + float(i % 7) * 40;
    Text* text = MakeLabel(world, std::to_string(i + 10), 20 + float(i) * 3.7f,
                           {radius * std::cos(angle), radius * std::sin(angle)});
    others.push_back(text->Object()->Parent());
  }
  struct Case {
    float zoom;
  };
  for (Case c : {Case{1.5f}, Case{2.5f}, Case{4}, Case{5.5f}}) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom));
    zoom = c.zoom;
    for (GameObject* o : others) o->SetActive(false);
    std::shared_ptr<Texture2D> alone = Capture();
    for (GameObject* o : others) o->SetActive(true);
    std::shared_ptr<Texture2D> crowded = Capture();
    float half = box * zoom * 0.6f;
    Rect area(kWidth * 0.5f - half, kHeight * 0.5f - half, half * 2, half * 2);
    // The label itself is there, inked, and centred in its box.
    int ink = InkedPixels(*alone, area);
    EXPECT_GT(ink, int(area.width * area.height * 0.05f));
    EXPECT_EQ(InkedPixels(*alone, Rect(0, 0, kWidth, kHeight)), ink) << "ink outside the label's box";
    EXPECT_EQ(DifferingPixels(*alone, *crowded, Rect(0, 0, kWidth, kHeight)), 0);
  }
}

TEST_F(WorldText, LargeLabelIsCentredInItsBox) {
  float zoom = 3;
  GameObject* world = MakeWorldCanvas(&zoom);
  MakeLabel(world, "8", 80, {0, 0});
  std::shared_ptr<Texture2D> picture = Capture();
  // The ink's bounds, in screen pixels.
  int xMin = kWidth, xMax = -1, yMin = kHeight, yMax = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (picture->RawPixels()[(size_t(y) * kWidth + x) * 3] > 128) {
        xMin = std::min(xMin, x), xMax = std::max(xMax, x);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
      }
  ASSERT_GE(xMax, 0) << "nothing drawn";
  float boxPixels = 80 * zoom;
  // Filling the box's height (the font's line box) and centred across.
  EXPECT_NEAR((xMin + xMax) * 0.5f, kWidth * 0.5f, 3);
  EXPECT_NEAR((yMin + yMax) * 0.5f, kHeight * 0.5f, boxPixels * 0.1f);
  EXPECT_GT(yMax - yMin, boxPixels * 0.5f);
  EXPECT_LE(yMax - yMin, boxPixels);
}

}  // namespace ui_test
