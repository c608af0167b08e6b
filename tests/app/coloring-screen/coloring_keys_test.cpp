// The coloring part from the keyboard (ColoringKeys) and its accessible colouring
// (AccessibleColouring): numbers by digits and pages, zoom, pan, hint and fill at the
// centre mark, freestyle undo and redo, the colour symbols and the larger numbers.
#include <algorithm>
#include <string>
#include <vector>

#include "app/coloring/NumberReference.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGShape.h"
#include "app/coloring/views/AccessibleColouring.h"
#include "app/coloring/views/ColoringKeys.h"
#include "app/coloring/views/PaletteButton.h"
#include "app/persistence/AccessibilityPrefs.h"
#include "engine/ui/image.h"
#include "tests/support/play_fixture.h"

namespace {

using engine::Key;

class ColoringKeysTest : public PlayTest {
 protected:
  // Twelve squares of twelve colours in a 4 x 3 grid, each with its number marker.
  static std::vector<TestRect> Twelve() {
    const char* fills[] = {"#CC3333", "#3366CC", "#33AA66", "#AA33AA", "#CCAA33", "#33AAAA",
                           "#663333", "#336633", "#333366", "#996600", "#009966", "#660099"};
    std::vector<TestRect> rects;
    for (int i = 0; i < 12; ++i)
      rects.push_back({20.0f + (i % 4) * 120.0f, 80.0f + (i / 4) * 120.0f, 110, 110, fills[i], true});
    return rects;
  }
  void OpenTwelve(eState mode = eState::Basic) {
    ASSERT_EQ(OpenRects("twelve.svg", Twelve(), mode), SVGManager::LoadPhase::Ready);
    harness->RunFrames(2);
  }
  void Press(Key key, int modifiers = 0) {
    input->KeyEvent(key, true, modifiers);
    harness->Step();
    input->KeyEvent(key, false, modifiers);
    harness->RunFrames(2);
  }
  static Key Digit(int d) { return static_cast<Key>(static_cast<int>(Key::Digit0) + d); }
  ColoringKeys& Keys() { return *Screen().GetComponent<ColoringKeys>(); }
  int Done() {
    int n = 0;
    for (const auto& r : Manager().Session().scObjects) n += r.done;
    return n;
  }
};

TEST_F(ColoringKeysTest, DigitsAndPagesPickNumbers) {
  OpenTwelve();
  struct Step {
    std::vector<int> digits;
    float pauseAfter;  // seconds
    int selected;      // colour number, 0-based
  };
  // Digits within a second compose a number; one past the palette starts again.
  const Step steps[] = {{{1, 2}, 1.5f, 11}, {{9}, 1.5f, 8}, {{1, 3}, 1.5f, 2}, {{0}, 1.5f, 2}};
  for (const Step& s : steps) {
    for (int d : s.digits) Press(Digit(d));
    EXPECT_EQ(Manager().currentColor, s.selected);
    harness->RunFor(s.pauseAfter);
  }
  Press(Key::PageDown);
  EXPECT_EQ(Manager().currentColor, 3);
  Press(Key::PageUp);
  Press(Key::PageUp);
  EXPECT_EQ(Manager().currentColor, 1);
  // A finished number is skipped: fill number 1 by hint and Enter, then page over it.
  Press(Digit(1));
  harness->RunFor(1.5f);
  Press(Key::H);
  Press(Key::Return);
  ASSERT_EQ(Done(), 1) << "the hint brings the shape under the centre mark, Enter fills it";
  Press(Digit(2));
  harness->RunFor(1.5f);
  Press(Key::PageUp);
  EXPECT_EQ(Manager().currentColor, 11) << "number 1 is finished: Page Up wraps past it";
}

TEST_F(ColoringKeysTest, ZoomPanAndTheCentreMark) {
  OpenTwelve();
  ColoringCamera& camera = Camera();
  float full = camera.Size();
  EXPECT_FALSE(Keys().CentreMarkShown());
  Press(Key::Plus);
  EXPECT_NEAR(camera.Size(), full / ColoringKeys::kZoomStep, 1e-3f);
  EXPECT_TRUE(Keys().CentreMarkShown());
  engine::Vector3 before = camera.Object()->Position();
  Press(Key::Right);
  Press(Key::Up);
  engine::Vector3 after = camera.Object()->Position();
  EXPECT_GT(after.x, before.x);
  EXPECT_GT(after.y, before.y);
  for (int i = 0; i < 30; ++i) Press(Key::Minus);
  EXPECT_NEAR(camera.Size(), camera.maxZoom, 1e-3f) << "zooming out stops at the full view";
  Tap({540, 1000});
  EXPECT_FALSE(Keys().CentreMarkShown()) << "a touch hides the mark";
}

TEST_F(ColoringKeysTest, EnterFillsOnlyTheSelectedNumberUnderTheMark) {
  OpenTwelve();
  Press(Digit(1));
  harness->RunFor(1.5f);
  Press(Key::H);
  Press(Digit(2));  // the view is on a shape of number 1; number 2 is selected now
  Press(Key::Return);
  EXPECT_EQ(Done(), 0);
  harness->RunFor(1.5f);
  Press(Digit(1));
  Press(Key::Space);
  EXPECT_EQ(Done(), 1);
}

TEST_F(ColoringKeysTest, FreestyleUndoAndRedoWithControlZ) {
  ASSERT_EQ(OpenRects("free.svg", Twelve(), eState::Freestyle), SVGManager::LoadPhase::Ready);
  harness->RunFrames(3);
  Press(Digit(1));  // the first swatch
  ASSERT_NE(Manager().freestyleColor, engine::Color::Clear());
  Press(Key::Plus);
  Press(Key::Return);
  ASSERT_EQ(Manager().currentCash, 1) << "Enter painted the shape under the mark";
  Press(Key::Z, engine::kModControl);
  EXPECT_EQ(Manager().currentCash, 0);
  Press(Key::Z, engine::kModControl | engine::kModShift);
  EXPECT_EQ(Manager().currentCash, 1);
  Press(Key::Z, engine::kModControl);
  Press(Key::Y, engine::kModControl);
  EXPECT_EQ(Manager().currentCash, 1);
  Press(Key::Z);  // without Ctrl: nothing
  EXPECT_EQ(Manager().currentCash, 1);
}

TEST_F(ColoringKeysTest, ColourSymbolsAndLargerNumbersFollowThePreferences) {
  // The twelve squares and a tiny one whose label is a few pixels tall at the full view.
  std::vector<TestRect> rects = Twelve();
  rects.push_back({480, 470, 12, 12, "#123456", true});
  ASSERT_EQ(OpenRects("thirteen.svg", rects), SVGManager::LoadPhase::Ready);
  harness->RunFrames(2);
  auto mark = [](engine::GameObject* o) { return o ? o->FindChild(AccessibleColouring::kMarkName) : nullptr; };
  PaletteButton* first = Screen().PaletteButtons()[0].Get();
  EXPECT_EQ(mark(first->body.Get()), nullptr) << "off by default";
  AccessibilityPrefs::SetColourAid(true);
  Press(Digit(3));
  harness->RunFrames(2);
  for (const auto& ref : Screen().PaletteButtons()) {
    engine::GameObject* m = mark(ref->body.Get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->ActiveSelf());
  }
  int marked = 0;
  for (const auto& ref : NumbersManager::InstanceOrNull()->numbersGO) {
    engine::GameObject* m = ref ? mark(ref->Object()) : nullptr;
    bool shown = m && m->ActiveSelf();
    int colorID = Manager().Session().scObjects[static_cast<size_t>(ref->Id)].colorID;
    EXPECT_EQ(shown, colorID == 2) << "only the selected number's labels carry its symbol";
    marked += shown;
  }
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(NumbersManager::InstanceOrNull()->numbersGO.size(), 13u);
  AccessibilityPrefs::SetColourAid(false);
  harness->RunFrames(2);
  EXPECT_FALSE(mark(first->body.Get())->ActiveSelf());

  // Larger numbers: at the full view every label is scaled to at least 16 px tall.
  engine::GameObject* label = nullptr;
  for (const auto& ref : NumbersManager::InstanceOrNull()->numbersGO)
    if (ref && ref->Id == 12) label = ref->Object();
  ASSERT_NE(label, nullptr);
  float pixelsPerUnit = 1920.0f / (2.0f * Camera().Size()) / 100.0f;
  ASSERT_LT(NumberReference::BoxSize(*label).y * pixelsPerUnit, AccessibilityPrefs::kLargeLabelPixels);
  EXPECT_EQ(label->LocalScale().x, 1.0f);
  AccessibilityPrefs::SetLargerNumbers(true);
  harness->RunFrames(2);
  float shown = NumberReference::BoxSize(*label).y * pixelsPerUnit * label->LocalScale().y;
  EXPECT_GE(shown, std::min(AccessibilityPrefs::kLargeLabelPixels,
                            NumberReference::BoxSize(*label).y * pixelsPerUnit * AccessibleColouring::kMaxLabelScale) - 0.01f);
  EXPECT_GT(label->LocalScale().x, 1.0f);
  AccessibilityPrefs::SetLargerNumbers(false);
  harness->RunFrames(2);
  EXPECT_EQ(label->LocalScale().x, 1.0f);
}

}  // namespace
