// The splash: the percentage's steps and the no-internet panel's try-again.
#include <algorithm>

#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "app/previews/GalleryPreviews.h"
#include "app/scene-flow/views/SplashLoader.h"
#include "app/scene-flow/views/StartScreen.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/app/scene-flow/scene_flow_fixture.h"

namespace sceneflow {
namespace {

class SplashTest : public SceneFlowTest {
 protected:
  // The templates must be registered before the splash one can be instantiated. The loader belongs
  // to the created object, so the test only borrows the pointer.
  void SetUp() override {
    SceneFlowTest::SetUp();
    SceneFlowPrefabs::Register();
    loader = engine::Resources::Instantiate(SceneFlowPrefabs::kSplashTemplate)->GetComponent<SplashLoader>();
    harness->Step();
  }
  std::string Shown() const { return loader->textProgress->GetText(); }
  SplashLoader* loader = nullptr;
};

TEST_F(SplashTest, NineStepsCountUpToEachShareAndEndAtOneHundred) {
  loader->SetMaxProgressValue(9);
  std::vector<std::string> settled;
  // Each share is cut down, not rounded: step 8 is 8 * 100 / 9 = 88.9 and shows 88%, while the
  // ninth lands on exactly 100. The 15 frames leave three to spare over the longest count.
  for (int step = 0; step < 9; ++step) {
    loader->SetProgressValue();
    harness->RunFrames(15);  // a step counts one number per frame, at most 12
    settled.push_back(Shown());
  }
  EXPECT_EQ(settled, (std::vector<std::string>{"11%", "22%", "33%", "44%", "55%", "66%", "77%", "88%", "100%"}));
  EXPECT_EQ(loader->ShownPercent(), 100);
  EXPECT_FLOAT_EQ(loader->progress->Value(), 9);
}

TEST_F(SplashTest, StepsInOneFrameCountSideBySideAndTheLastTargetStays) {
  loader->SetMaxProgressValue(9);
  // No frame passes between these calls, so seven counts overlap. The text must still settle on
  // the seventh share, 7 * 100 / 9 = 77.7, shown as 77%.
  for (int step = 0; step < 7; ++step) loader->SetProgressValue();
  harness->RunFrames(15);
  EXPECT_EQ(Shown(), "77%");
  // The saved-works loading makes its last two steps in one frame.
  loader->SetProgressValue();
  loader->SetProgressValue();
  // The peak is sampled after each frame, because overlapping counts could run past 100 and come
  // back, which the final text alone would not reveal.
  int highest = 0;
  for (int frame = 0; frame < 15; ++frame) {
    harness->Step();
    highest = std::max(highest, loader->ShownPercent());
  }
  EXPECT_EQ(Shown(), "100%");
  EXPECT_EQ(highest, 100);
  // A new maximum starts the bar again from 0.
  loader->SetMaxProgressValue(4);
  EXPECT_FLOAT_EQ(loader->progress->Value(), 0);
  EXPECT_FLOAT_EQ(loader->progress->maxValue, 4);
}

TEST_F(SplashTest, TryAgainHidesThePanelAndLoadsThePlayerRecordAgain) {
  EXPECT_FALSE(loader->IsPanelInternetShown());
  loader->ActivatePanelInternet();
  loader->ActivatePanelInternet();
  EXPECT_TRUE(loader->IsPanelInternetShown());
  EXPECT_EQ(std::count_if(log->Lines().begin(), log->Lines().end(),
                          [](const auto& line) { return line.text.find("no-internet panel") != std::string::npos; }),
            1);
  long long sessions = engine::PlayerPrefs::GetInt("SessionCount", 0);
  EXPECT_TRUE(loader->TryAgainBt->Press());
  EXPECT_FALSE(loader->IsPanelInternetShown());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SessionCount", 0), sessions + 1);  // a try-again is a session
  // The press shows that it is retrying, until the loading answers: a failure again...
  EXPECT_TRUE(loader->IsRetryingShown());
  loader->ActivatePanelInternet();
  EXPECT_FALSE(loader->IsRetryingShown());
  // ...or a step of the bar.
  EXPECT_TRUE(loader->TryAgainBt->Press());
  EXPECT_TRUE(loader->IsRetryingShown());
  loader->SetMaxProgressValue(9);
  loader->SetProgressValue();
  EXPECT_FALSE(loader->IsRetryingShown());
}

// The splash's first picture and the start screen read as one screen: the mark and the
// title stand at the same place and size in both, so the crossfade shows one of each.
TEST_F(SplashTest, TheSplashAndTheStartScreenShowOneMarkAndOneTitle) {
  engine::GameObject* start = engine::Resources::Instantiate("Prefabs/UI/Screens/StartScreen");
  ASSERT_NE(start, nullptr);
  harness->Step();
  auto rectOf = [](engine::GameObject* root, const char* path) {
    engine::GameObject* o = root->FindChild(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? engine::ui::RectTransform::Of(o) : nullptr;
  };
  engine::GameObject* splash = loader->Object();
  auto* splashTitle = rectOf(splash, "SplashOverlay/Title");
  auto* startTitle = rectOf(start, "Title");
  auto* splashMark = rectOf(splash, "SplashOverlay/Mark");
  auto* startPicture = rectOf(start, "Image");
  auto* startMark = rectOf(start, "Image/Mark");
  ASSERT_TRUE(splashTitle && startTitle && splashMark && startPicture && startMark);
  EXPECT_EQ(splashTitle->AnchoredPosition(), startTitle->AnchoredPosition());
  EXPECT_EQ(splashTitle->SizeDelta(), startTitle->SizeDelta());
  EXPECT_EQ(splashMark->SizeDelta(), startMark->SizeDelta());
  EXPECT_EQ(splashMark->AnchoredPosition(), startPicture->AnchoredPosition() + startMark->AnchoredPosition());
}

// The start button shows once the start-up loading is done, not under a counting bar;
// should the loading never end it shows after a while all the same.
TEST_F(SplashTest, TheStartButtonShowsWhenTheLoadingIsDone) {
  auto startScreen = [&] {
    engine::GameObject* o = engine::Resources::Instantiate("Prefabs/UI/Screens/StartScreen");
    harness->Step();
    return o->GetComponent<StartScreen>();
  };
  StartScreen* waiting = startScreen();
  ASSERT_NE(waiting, nullptr);
  harness->RunFor(1.0);
  EXPECT_FALSE(waiting->StartShown());
  GalleryPreviews::OnSavedWorksLoaded.Raise();
  harness->Step();
  EXPECT_TRUE(waiting->StartShown());

  StartScreen* stalled = startScreen();
  harness->RunFor(StartScreen::kStartFallbackSeconds - 1.0);
  EXPECT_FALSE(stalled->StartShown());
  harness->RunFor(1.5);
  EXPECT_TRUE(stalled->StartShown());
}

}  // namespace
}  // namespace sceneflow
