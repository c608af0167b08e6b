// Freestyle painting: the palette strip, swatches, painting by touch and drag, the
// 20-entry history with undo and redo, and the colours saved on leaving.
#include "app/coloring/views/FreeColor.h"
#include "app/coloring/views/FreestyleColors.h"
#include "app/coloring/SVGShape.h"
#include "app/artwork/SVGUtils.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "tests/support/play_fixture.h"

namespace {

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};
const engine::Color kGreen{0, 1, 0, 1};

// Three shapes side by side in one row, then a fourth and fifth apart.
std::vector<TestRect> Row() {
  return {{40, 200, 60, 60, "#CCCCCC"}, {100, 200, 60, 60, "#CCCCCC"}, {160, 200, 60, 60, "#CCCCCC"},
          {300, 400, 60, 60, "#CCCCCC"}, {400, 400, 60, 60, "#CCCCCC"}};
}

class FreestyleTest : public PlayTest {
 protected:
  void OpenRow(const std::string& name = "free.svg") {
    ASSERT_EQ(OpenRects(name, Row(), eState::Freestyle), SVGManager::LoadPhase::Ready);
    ASSERT_EQ(Manager().shapes.size(), 5u);
  }
  SVGShape& Shape(int id) { return *Manager().ShapeById(id); }
  engine::Color Shown(int id) { return Shape(id).origMaterial->MainColor(); }
  bool Paint(int id, engine::Color c) {
    Manager().freestyleColor = c;
    return Shape(id).FillIn();
  }
  size_t History() { return Manager().playerCashArt.coloredShapes.size(); }
  // One finger (and the left button) from a to b over 20 frames, then released.
  void Drag(engine::Vector2 a, engine::Vector2 b) {
    input->PointerDown(0, a);
    input->MouseMove(a);
    input->MouseButton(0, true);
    for (int i = 1; i <= 20; ++i) {
      harness->Step();
      engine::Vector2 p = a + (b - a) * (static_cast<float>(i) / 20.0f);
      input->PointerMove(0, p);
      input->MouseMove(p);
    }
    input->PointerUp(0, b);
    input->MouseButton(0, false);
    harness->RunFrames(3);
  }
  void StoreSaved(const std::string& name, std::vector<int> ids, std::vector<std::string> colors) {
    PlayerArtworkData saved;
    saved.coloredShapes = std::move(ids);
    saved.freestyleColor = std::move(colors);
    EXPECT_EQ(SVG::Utils::SerializeAndSave(saved, HdWallpaperExtension::PlayerName(name, true)), engine::FileError::None);
  }
};

TEST_F(FreestyleTest, HistoryKeepsTheLastTwentyPaintings) {
  OpenRow();
  EXPECT_FALSE(Paint(0, engine::Color::Clear())) << "no swatch chosen yet: nothing paints";
  for (int k = 0; k < 21; ++k) ASSERT_TRUE(Paint(k % 3, engine::Color(k / 21.0f, 0.5f, 0.25f, 1)));
  EXPECT_EQ(History(), 20u);
  EXPECT_EQ(Manager().currentCash, 20);
  EXPECT_EQ(Manager().playerCashArt.coloredShapes.front(), 1);  // the first painting went
  for (int k = 0; k < 20; ++k) Manager().Undo();
  EXPECT_EQ(Manager().currentCash, 0);
  for (int id = 0; id < 3; ++id) {
    EXPECT_EQ(Shape(id).baseColor, engine::Color::Clear()) << id;
    EXPECT_EQ(Shown(id), engine::Color::White()) << id;
  }
  Manager().Undo();
  EXPECT_EQ(Manager().currentCash, 0);
  Manager().Redo();
  EXPECT_EQ(Manager().currentCash, 1);
  EXPECT_EQ(Shape(1).baseColor, *SVGUtils::HexToColor(Manager().playerCashArt.freestyleColor[0]));
}

TEST_F(FreestyleTest, UndoAndRedoWalkThroughThePaintings) {
  OpenRow();
  Paint(4, kRed);
  Paint(4, kBlue);
  EXPECT_FALSE(Paint(4, kBlue)) << "the same colour again adds nothing";
  EXPECT_EQ(History(), 2u);
  Manager().Undo();
  EXPECT_EQ(Shown(4), kRed);
  EXPECT_EQ(Shape(4).baseColor, kRed);
  Manager().Undo();
  EXPECT_EQ(Shown(4), engine::Color::White());
  EXPECT_EQ(Shape(4).baseColor, engine::Color::Clear());
  Manager().Redo();
  EXPECT_EQ(Shown(4), kRed);
  Manager().Redo();
  EXPECT_EQ(Shown(4), kBlue);
  Manager().Redo();  // at the end: nothing
  EXPECT_EQ(Manager().currentCash, 2);

  // After an undo a new painting goes after the undone entry; redo then does nothing.
  Manager().Undo();
  Paint(3, kGreen);
  EXPECT_EQ(History(), 3u);
  EXPECT_EQ(Manager().currentCash, 3);
  Manager().Redo();
  EXPECT_EQ(Shown(4), kRed);
  EXPECT_EQ(Shown(3), kGreen);
}

TEST_F(FreestyleTest, LeavingSavesThePaintedColours) {
  StoreSaved("saved.svg", {0, 2}, {"00FF00", "00FF00"});
  ASSERT_EQ(OpenRects("saved.svg", Row(), eState::Freestyle), SVGManager::LoadPhase::Ready);
  EXPECT_EQ(Shown(0), kGreen);  // restored
  EXPECT_EQ(Shape(0).baseColor, engine::Color::Clear());
  Paint(0, kRed);  // saved red in its existing entry
  Paint(2, kRed);
  Manager().Undo();  // shape 2 back to its restored green
  EXPECT_EQ(Shown(2), kGreen);
  Paint(1, kBlue);  // a new entry
  Manager().OnBack();
  PlayerArtworkData saved = SavedRecord(true);
  EXPECT_EQ(saved.coloredShapes, std::vector<int>({0, 2, 1}));
  EXPECT_EQ(saved.freestyleColor, std::vector<std::string>({"FF0000", "00FF00", "0000FF"}));

  std::string path = Write("saved.svg", RectsSvg(Row()));
  ASSERT_EQ(Open(path, eState::Freestyle), SVGManager::LoadPhase::Ready);
  EXPECT_EQ(Shown(0), kRed);
  EXPECT_EQ(Shown(1), kBlue);
  EXPECT_EQ(Shown(2), kGreen);
  EXPECT_EQ(Shown(3), engine::Color::White());
  EXPECT_EQ(History(), 0u);
}

TEST_F(FreestyleTest, DraggingPaintsEveryShapeItCrossesOnce) {
  OpenRow();
  // The camera is held still so that the finger's path over the picture is the path on
  // the screen (a one-finger drag does not pan in freestyle anyway; see below).
  Camera().mobileDragSpeed = 0;
  ASSERT_TRUE(RunScript("paint FF0000\n"));
  EXPECT_EQ(Manager().freestyleColor, kRed);
  engine::Vector2 from = ScreenOfSvg(50, 230), to = ScreenOfSvg(210, 230);
  auto drag = [&](engine::Vector2 a, engine::Vector2 b) { Drag(a, b); };
  drag(from, to);
  EXPECT_EQ(History(), 3u);
  for (int id = 0; id < 3; ++id) EXPECT_EQ(Shown(id), kRed) << id;
  EXPECT_EQ(Shown(3), engine::Color::White());
  drag(to, from);
  EXPECT_EQ(History(), 3u);

  ColoringScreen::Ypos = 1920;  // everything is palette now
  ASSERT_TRUE(RunScript("paint 0000FF\n"));
  drag(from, to);
  EXPECT_EQ(History(), 3u);
}

TEST_F(FreestyleTest, OneFingerPaintsWithoutPanningWhileTwoFingersAndTheRightButtonPan) {
  OpenRow();
  ASSERT_TRUE(RunScript("paint FF0000\n"));
  Camera().Object()->SetPosition({0, 0, 0});
  engine::Vector2 from = ScreenOfSvg(50, 230), to = ScreenOfSvg(210, 230);
  // One finger along the row: every shape it crosses is painted, the view stays.
  Drag(from, to);
  EXPECT_EQ(History(), 3u);
  EXPECT_EQ(Camera().Object()->Position().x, 0.0f);
  EXPECT_EQ(Camera().Object()->Position().y, 0.0f);

  // Two fingers moving together pan and paint nothing.
  engine::Vector2 a = ScreenOfSvg(300, 320), b = ScreenOfSvg(420, 320), step{-6, 0};
  input->PointerDown(0, a);
  input->PointerDown(1, b);
  harness->Step();
  for (int i = 1; i <= 10; ++i) {
    input->PointerMove(0, a + step * static_cast<float>(i));
    input->PointerMove(1, b + step * static_cast<float>(i));
    harness->Step();
  }
  input->PointerUp(0, a + step * 10.0f);
  input->PointerUp(1, b + step * 10.0f);
  harness->RunFrames(3);
  EXPECT_GT(Camera().Object()->Position().x, 0.0f);  // the content followed the fingers left
  EXPECT_EQ(History(), 3u);

  // The right button drags the view too.
  float x = Camera().Object()->Position().x;
  input->MouseMove(a);
  input->MouseButton(1, true);
  harness->Step();
  for (int i = 1; i <= 10; ++i) {
    input->MouseMove(a - step * static_cast<float>(i));
    harness->Step();
  }
  input->MouseButton(1, false);
  harness->RunFrames(2);
  EXPECT_LT(Camera().Object()->Position().x, x);
  EXPECT_EQ(History(), 3u);
}

TEST_F(FreestyleTest, PaletteStripHoldsEveryColourInOrderAndSwatchesSelect) {
  OpenRow();
  engine::GameObject* strip = engine::GameObject::Create("strip");
  auto* palette = strip->AddComponent<FreestyleColors>();
  palette->colorsJson =
      R"({"palettes":[{"title":"a","colors":["FF0000","00FF00"]},{"title":"b","colors":["0000FF","zz"]}]})";
  EXPECT_EQ(palette->Build(), 3);
  ASSERT_EQ(strip->ChildCount(), 4u);
  harness->Step();  // the bad colour text's swatch goes at the end of the frame
  std::vector<FreeColor*> swatches = strip->GetComponentsInChildren<FreeColor>();
  ASSERT_EQ(swatches.size(), 3u);
  EXPECT_EQ(swatches[0]->myColor, kRed);
  EXPECT_EQ(swatches[1]->myColor, kGreen);
  EXPECT_EQ(swatches[2]->myColor, kBlue);
  for (FreeColor* s : swatches) EXPECT_FALSE(s->active->Object()->ActiveSelf());

  swatches[1]->OnClick();
  swatches[1]->OnClick();  // the selected one again keeps its mark and colour
  EXPECT_TRUE(swatches[1]->active->Object()->ActiveSelf());
  EXPECT_EQ(Manager().freestyleColor, kGreen);
  EXPECT_EQ(Manager().currentFreeColor.Get(), swatches[1]);
  swatches[2]->OnClick();
  EXPECT_FALSE(swatches[1]->active->Object()->ActiveSelf());
  EXPECT_EQ(Manager().freestyleColor, kBlue);

  // The component removes itself before its first frame; the swatches stay.
  EXPECT_EQ(strip->GetComponent<FreestyleColors>(), nullptr);
}

TEST(FreestylePalettes, BundledResourceParses) {
  std::ifstream in(std::string(NUMBRUSH_SOURCE_DIR) + "/assets/palettes/freestyle.json");
  std::stringstream text;
  text << in.rdbuf();
  std::optional<FreestyleColors::RootObject> root = FreestyleColors::RootObject::Parse(text.str());
  ASSERT_TRUE(root);
  EXPECT_GE(root->palettes.size(), 5u);
  for (const auto& p : root->palettes)
    for (const std::string& c : p.colors) EXPECT_TRUE(engine::Color::TryParseHtmlString("#" + c)) << c;
  EXPECT_FALSE(FreestyleColors::RootObject::Parse(R"({"colors":[]})"));
  EXPECT_FALSE(FreestyleColors::RootObject::Parse("not json"));
}

}  // namespace
