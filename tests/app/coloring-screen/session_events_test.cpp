// The coloring screen, the camera and the labels follow the session through the
// manager's events: in which order they hear an opening and a fill, and a screen that
// was not listening while the artwork opened still shows it once enabled.
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGShape.h"
#include "app/coloring/views/ColoringScreen.h"
#include "tests/support/play_fixture.h"

namespace {

// Two colours, two shapes of the first and one of the second, each with its marker.
std::vector<TestRect> ThreeShapes() {
  return {{40, 40, 80, 80, "#CC3333", true}, {200, 40, 80, 80, "#CC3333", true}, {360, 40, 80, 80, "#3366CC", true}};
}

// Writes down every event of the session, in the order it is heard.
class SessionJournal {
 public:
  SessionJournal() {
    on.push_back(SVGManager::OnBeforeShapesLoaded.Add([this] { Note("before-loaded"); }));
    on.push_back(SVGManager::OnShapesLoaded.Add([this] { Note("loaded"); }));
    on.push_back(SVGManager::OnColorProgress.Add([this](int c, int filled, int total) {
      Note("progress " + std::to_string(c) + " " + std::to_string(filled) + "/" + std::to_string(total));
    }));
    on.push_back(SVGManager::OnColorProposed.Add([this](int c) { Note("proposed " + std::to_string(c)); }));
    on.push_back(SVGManager::OnColorCompleted.Add([this](int c, bool duringPlay) {
      Note("completed " + std::to_string(c) + (duringPlay ? " play" : " restored"));
    }));
    on.push_back(SVGManager::OnProgressChanged.Add([this](int p) { Note("percent " + std::to_string(p)); }));
    on.push_back(SVGManager::OnArtworkCompleted.Add([this] { Note("artwork completed"); }));
    on.push_back(SVGManager::OnOpened.Add([this] { Note("opened"); }));
    on.push_back(SVGManager::OnShapeFilled.Add([this](int id) { Note("filled " + std::to_string(id)); }));
  }
  void Note(const std::string& line) { lines.push_back(line); }
  std::vector<std::string> lines;

 private:
  std::vector<engine::Subscription> on;
};

class SessionEventsTest : public PlayTest {};

}  // namespace

TEST_F(SessionEventsTest, AnOpeningFramesTheCameraBeforeThePaletteAndLabelsAndShowsProgressLast) {
  SessionJournal journal;
  // These probes subscribe before the scene exists, so they run before the scene's own
  // listeners of each event: what they see was done by earlier events, whatever the
  // order of subscription.
  engine::Vector3 homeWhenLoaded{99, 99, 99};
  int paletteWhenProposed = -1;
  size_t labelsWhenOpened = 0;
  engine::Subscription loaded = SVGManager::OnShapesLoaded.Add([&] { homeWhenLoaded = Camera().originalPos; });
  engine::Subscription proposed =
      SVGManager::OnColorProposed.Add([&](int) { paletteWhenProposed = Screen().paletteSize; });
  engine::Subscription opened = SVGManager::OnOpened.Add([&] {
    if (NumbersManager* labels = NumbersManager::InstanceOrNull()) labelsWhenOpened = labels->numbersGO.size();
  });
  ASSERT_EQ(OpenRects("three.svg", ThreeShapes(), eState::Basic, "200 100 512 512"), SVGManager::LoadPhase::Ready);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"before-loaded", "loaded", "progress 0 0/2", "proposed 0",
                                                     "progress 1 0/1", "percent 0", "opened"}));
  EXPECT_NEAR(homeWhenLoaded.x, 2.0f, 1e-5f);  // the view box's centre, (456, 356) in SVG units
  EXPECT_NEAR(homeWhenLoaded.y, -1.0f, 1e-5f);
  EXPECT_EQ(paletteWhenProposed, 2);
  EXPECT_EQ(labelsWhenOpened, 3u);
  EXPECT_EQ(Manager().currentColor, 0);
  EXPECT_EQ(Screen().selectedBtn.Get(), Screen().Button(0));  // proposed, taken by the palette
}

TEST_F(SessionEventsTest, AFillTellsTheLabelBeforeTheMetersAndTheWonStateBeforeTheRecordIsSaved) {
  ASSERT_EQ(OpenRects("three.svg", ThreeShapes()), SVGManager::LoadPhase::Ready);
  SessionJournal journal;
  bool savedCompleteWhenWon = true;
  engine::Subscription probe =
      SVGManager::OnArtworkCompleted.Add([&] { savedCompleteWhenWon = SavedRecord().isCompleted; });
  TapSvg(80, 80);
  TapSvg(240, 80);  // colour 1 is finished: the next colour is chosen
  ASSERT_EQ(Manager().currentColor, 1);
  TapSvg(400, 80);
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"filled 0", "progress 0 1/2", "percent 33", "filled 1", "progress 0 2/2",
                                      "percent 66", "completed 0 play", "filled 2", "progress 1 1/1", "percent 100",
                                      "completed 1 play", "artwork completed"}));
  EXPECT_FALSE(savedCompleteWhenWon);
  EXPECT_TRUE(SavedRecord().isCompleted);
  EXPECT_TRUE(Screen().won);
  EXPECT_TRUE(Camera().isLerping);  // the glide home started on the same event
  EXPECT_EQ(Screen().progress, 100);
}

TEST_F(SessionEventsTest, AScreenEnabledAfterTheOpeningShowsTheSession) {
  ASSERT_EQ(OpenRects("three.svg", ThreeShapes()), SVGManager::LoadPhase::Ready);
  TapSvg(80, 80);
  TapSvg(240, 80);  // colour 0 finished, colour 1 selected next
  ColoringScreen& screen = Screen();
  engine::GameObject* object = screen.Object();
  object->SetActive(false);
  ASSERT_EQ(screen.paletteSize, 0);  // switching off empties the palette
  object->SetActive(true);
  harness->RunFrames(2);
  EXPECT_EQ(screen.paletteSize, 2);
  ASSERT_NE(screen.Button(0), nullptr);
  EXPECT_TRUE(screen.Button(0)->done);
  EXPECT_FALSE(screen.Button(1)->done);
  EXPECT_TRUE(screen.Button(1)->meterShown);
  EXPECT_FLOAT_EQ(screen.Button(1)->fillAmount, 0.0f);
  EXPECT_EQ(screen.selectedBtn.Get(), screen.Button(Manager().currentColor));
  EXPECT_EQ(screen.progress, SVGManager::ProgressPercentage(2, 3));
  EXPECT_FALSE(screen.overlayShown);
  EXPECT_FALSE(screen.won);
  // And it hears the session again from here on.
  TapSvg(400, 80);
  EXPECT_TRUE(screen.won);
  EXPECT_EQ(screen.progress, 100);
}
