// Filling by taps: the press test and its guards, percentages, finished colours and
// the automatic advance, completion, restoring on reopening and the automatic fills.
#include "engine/input/input.h"
#include <chrono>
#include <filesystem>

#include "app/coloring/views/PaletteScroll.h"
#include "app/finishing/WaterMark.h"
#include "engine/core/log.h"
#include "tests/support/play_fixture.h"

namespace {

const char* kRed = "#CC3333";
const char* kBlue = "#3366CC";
const char* kGreen = "#33CC66";

// Colour 0: two red shapes; colour 1: one blue; colour 2: two green; one black shape
// that fills by itself. Shape numbers follow the list.
std::vector<TestRect> SixShapes() {
  return {{40, 40, 80, 80, kRed},  {200, 40, 80, 80, kRed},    {360, 40, 80, 80, kBlue},
          {40, 300, 80, 80, kGreen}, {200, 300, 80, 80, kGreen}, {360, 300, 80, 80, "#000000"}};
}


class FillTest : public PlayTest {
 protected:
  void TapRect(const TestRect& r) { TapSvg(r.x + r.w / 2, r.y + r.h / 2); }
  bool Done(int shape) { return Manager().scObjects[static_cast<size_t>(shape)].done; }
  int FilledCount() {
    int n = 0;
    for (const auto& r : Manager().scObjects) n += r.done && r.colorID >= 0;
    return n;
  }
};

TEST(ProgressPercentage, UsesSinglePrecisionAndTruncates) {
  struct Case {
    int colored, total, expected;
  } cases[] = {{7, 9, 77}, {53, 100, 52}, {9, 9, 100}, {0, 0, 0}, {1, 3, 33}, {0, 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SVGManager::ProgressPercentage(c.colored, c.total), c.expected) << c.colored << "/" << c.total;
}

TEST_F(FillTest, TapsFillTheArtworkToCompletion) {
  std::vector<TestRect> rects = SixShapes();
  ASSERT_EQ(OpenRects("six.svg", rects), SVGManager::LoadPhase::Ready);
  ASSERT_EQ(Manager().colorsList.size(), 3u);
  EXPECT_EQ(Manager().currentColor, 0);  // the first unfinished colour
  ASSERT_EQ(Screen().PaletteButtons().size(), 3u);
  EXPECT_TRUE(Screen().Button(0)->selected);
  EXPECT_EQ(Screen().progress, 0);

  harness->RunFor(1.1);  // the black shape fills by itself
  EXPECT_TRUE(Done(5));
  EXPECT_EQ(Manager().allColoredShapes, 1);
  EXPECT_EQ(Screen().progress, 16);
  EXPECT_EQ(SavedRecord().coloredShapes, std::vector<int>({5}));

  // A shape of another colour refuses the press.
  TapRect(rects[2]);
  EXPECT_FALSE(Done(2));
  TapRect(rects[0]);
  EXPECT_TRUE(Done(0));
  EXPECT_EQ(Screen().progress, 33);
  EXPECT_FLOAT_EQ(Screen().Button(0)->fillAmount, 0.5f);
  EXPECT_TRUE(GalleryManager::Instance()->CurrentSVGChanged());
  TapRect(rects[0]);  // filled already: nothing
  EXPECT_EQ(Manager().allColoredShapes, 2);

  TapRect(rects[1]);  // finishes colour 0, which moves on to colour 1
  EXPECT_TRUE(Screen().Button(0)->done);
  EXPECT_FLOAT_EQ(Screen().Button(0)->fillAmount, 1.0f);
  EXPECT_EQ(Screen().Button(0)->completions, 1);
  EXPECT_EQ(Manager().currentColor, 1);
  EXPECT_FALSE(Screen().won);

  TapRect(rects[2]);
  EXPECT_EQ(Manager().currentColor, 2);
  TapRect(rects[3]);
  EXPECT_EQ(Screen().progress, 83);
  EXPECT_FALSE(SavedRecord().isCompleted);
  TapRect(rects[4]);
  EXPECT_EQ(Screen().progress, 100);
  EXPECT_TRUE(Screen().won);
  EXPECT_TRUE(Camera().isLerping);
  EXPECT_TRUE(Manager().particles->ActiveSelf());
  PlayerArtworkData saved = SavedRecord();
  EXPECT_TRUE(saved.isCompleted);
  EXPECT_EQ(saved.coloredShapes, std::vector<int>({5, 0, 1, 2, 3, 4}));
  EXPECT_EQ(saved.randomizedOrderList.size(), rects.size());
}

TEST_F(FillTest, ReopeningRestoresMetersFinishedColoursAndSelection) {
  std::vector<TestRect> rects = SixShapes();
  std::string path = Write("six.svg", RectsSvg(rects));
  StoreExactColours("six.svg", rects);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  TapRect(rects[0]);
  TapRect(rects[1]);  // colour 0 finished, colour 1 selected
  Manager().UpdateCurrentColor(2);
  TapRect(rects[3]);

  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  EXPECT_TRUE(Done(0) && Done(1) && Done(3));
  EXPECT_FALSE(Done(2) || Done(4));
  EXPECT_TRUE(Screen().Button(0)->done);
  EXPECT_FALSE(Screen().Button(0)->meterShown);  // restored without the animation
  EXPECT_FLOAT_EQ(Screen().Button(2)->fillAmount, 0.5f);
  EXPECT_EQ(Manager().currentColor, 1);
  EXPECT_EQ(Screen().progress, 50);
  EXPECT_FALSE(Screen().won);
  harness->RunFor(1.1);
  EXPECT_EQ(Screen().progress, 66);  // the black shape is counted again as it fills

  // A finished artwork shows the won state at once when reopened.
  TapRect(rects[2]);
  TapRect(rects[4]);
  ASSERT_TRUE(SavedRecord().isCompleted);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  EXPECT_TRUE(Screen().won);
  EXPECT_EQ(Manager().currentColor, -1);
}

TEST_F(FillTest, PressNearASmallShapeFillsItAndOnePressFillsOneShape) {
  std::vector<TestRect> rects = {{250, 250, 10, 10, kRed},  {100, 100, 40, 40, kRed},
                                 {140, 100, 40, 40, kRed},  {400, 400, 40, 40, kBlue}};
  ASSERT_EQ(OpenRects("near.svg", rects), SVGManager::LoadPhase::Ready);
  ASSERT_EQ(Manager().currentColor, 0);
  // The sphere is 0.025 x the camera size (12.8 SVG units at the full view).
  TapSvg(300, 255);  // far outside: nothing
  EXPECT_FALSE(Done(0));
  TapSvg(266, 255);  // 6 units outside the small shape
  EXPECT_TRUE(Done(0));

  TapSvg(140, 120);  // on the border of two neighbours of the selected colour
  EXPECT_EQ(Done(1) + Done(2), 1);
  TapSvg(140, 120);
  EXPECT_TRUE(Done(1) && Done(2));
}

TEST_F(FillTest, GuardsKeepPressesFromFilling) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, kRed}, {200, 40, 100, 100, kRed}, {360, 40, 100, 100, kBlue}};
  ASSERT_EQ(OpenRects("guards.svg", rects), SVGManager::LoadPhase::Ready);
  const TestRect& target = rects[0];
  engine::Vector2 p = ScreenOfSvg(target.x + 50, target.y + 50);

  ColoringScreen::Ypos = (p.y + 10) * 1920.0f / static_cast<float>(engine::Screen::Height());
  Tap(p);  // below the palette's top line
  EXPECT_FALSE(Done(0));
  ColoringScreen::Ypos = 0;

  PaletteScroll::IsDragging = true;
  Tap(p);
  EXPECT_FALSE(Done(0));
  PaletteScroll::IsDragging = false;

  // A press on an interface element (a button over the picture) is the element's.
  engine::Input::SetPointerOverUIProvider([](int) { return true; });
  Tap(p);
  EXPECT_FALSE(Done(0));
  engine::Input::SetPointerOverUIProvider(nullptr);

  input->PointerDown(1, {20, 20});  // a second finger rests on the screen
  harness->Step();
  Tap(p);
  EXPECT_FALSE(Done(0));
  input->PointerUp(1, {20, 20});
  harness->RunFrames(2);

  // A one-finger pan that starts on the shape fills it.
  input->PointerDown(0, p);
  input->MouseMove(p);
  input->MouseButton(0, true);
  for (int i = 1; i <= 5; ++i) {
    harness->Step();
    input->PointerMove(0, {p.x + 20.0f * i, p.y});
  }
  input->PointerUp(0, {p.x + 100, p.y});
  input->MouseButton(0, false);
  harness->RunFrames(3);
  EXPECT_TRUE(Done(0));
}

// A finished artwork reopened (three colours and a shape that fills by itself) reaches
// its won state once per opening, neither at every finished colour nor at the later
// automatic fill, and its completed record is not written again; finishing it in play
// reaches the won state once and saves it as completed.
TEST_F(FillTest, AFinishedArtworkIsWonOncePerOpeningAndNotSavedAgain) {
  std::vector<TestRect> rects = SixShapes();
  std::string path = Write("six.svg", RectsSvg(rects));
  StoreExactColours("six.svg", rects);
  int won = 0;
  engine::Subscription count = SVGManager::OnArtworkCompleted.Add([&] { ++won; });
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  harness->RunFor(1.1);
  for (int shape : {0, 1, 2, 3, 4}) {
    Manager().UpdateCurrentColor(Manager().scObjects[static_cast<size_t>(shape)].colorID);
    TapRect(rects[static_cast<size_t>(shape)]);
  }
  EXPECT_EQ(won, 1);
  EXPECT_TRUE(Manager().CompletedNow());
  ASSERT_TRUE(SavedRecord().isCompleted);

  std::filesystem::path file = engine::Application::DataPath() + "/" + HdWallpaperExtension::PlayerName("six.svg", false);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    won = 0;
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(file, old);
    ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
    harness->RunFor(1.1);  // the black shape fills again
    EXPECT_EQ(won, 1);
    EXPECT_FALSE(Manager().CompletedNow());
    EXPECT_TRUE(Screen().won);
    EXPECT_EQ(std::filesystem::last_write_time(file), old) << "the completed record was written again";
  }
}

TEST_F(FillTest, AutomaticFillIsRecordedAndSavedOnce) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, kRed}, {200, 40, 100, 100, "#000000"},
                                 {360, 40, 100, 100, "#FFFFFF"}};
  std::string path = Write("auto.svg", RectsSvg(rects));
  StoreExactColours("auto.svg", rects);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  harness->RunFor(1.1);
  EXPECT_EQ(Manager().allColoredShapes, 2);
  EXPECT_EQ(SavedRecord().coloredShapes, std::vector<int>({1, 2}));

  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  EXPECT_EQ(Manager().allColoredShapes, 0);
  std::filesystem::path file = engine::Application::DataPath() + "/" + HdWallpaperExtension::PlayerName("auto.svg", false);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  harness->RunFor(1.1);
  EXPECT_EQ(Manager().allColoredShapes, 2);
  EXPECT_FALSE(std::filesystem::exists(file)) << "a restored automatic fill saved again";
  EXPECT_EQ(Manager().playerArtdata.coloredShapes, std::vector<int>({1, 2}));
}

TEST_F(FillTest, AutoColouringFillsOneShapePerFrameToCompletion) {
  std::vector<TestRect> rects = SixShapes();
  ASSERT_EQ(OpenRects("auto6.svg", rects), SVGManager::LoadPhase::Ready);
  Manager().StartTask(Manager().AuroColoring(), "AuroColoring");
  harness->Step();
  int afterOne = static_cast<int>(Manager().playerArtdata.coloredShapes.size());
  EXPECT_LE(afterOne, 2);
  harness->RunFrames(10);
  EXPECT_TRUE(Screen().won);
  EXPECT_TRUE(SavedRecord().isCompleted);
  EXPECT_EQ(Manager().playerArtdata.coloredShapes, std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(FillTest, EmptyAreaClickShowsTheTapContext) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, kRed}};
  ASSERT_EQ(OpenRects("empty.svg", rects), SVGManager::LoadPhase::Ready);
  TapSvg(400, 400);
  EXPECT_EQ(Screen().lastTapContext, "That area is empty.");
  EXPECT_EQ(Screen().tapContextCount, 1);
  TapSvg(90, 90);  // a shape in front: no message
  EXPECT_EQ(Screen().tapContextCount, 1);
}

TEST_F(FillTest, ShareAndSaveHandTheParsedArtworkToTheWaterMark) {
  std::vector<TestRect> rects = {{40, 40, 100, 100, kRed}};
  ASSERT_EQ(OpenRects("share.svg", rects), SVGManager::LoadPhase::Ready);
  WaterMark* mark = singleton_detail::FindInLoadedScenes<WaterMark>();  // the scene's own
  ASSERT_NE(mark, nullptr);
  Manager().ShareImage();
  EXPECT_EQ(mark->lastRequest, "share");
  Manager().SaveToGallery();
  EXPECT_EQ(mark->lastRequest, "save");
  EXPECT_EQ(mark->lastFileName, "share.svg");
}

}  // namespace
