// The splash: the percentage's steps and the no-internet panel's try-again.
#include <algorithm>

#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "app/scene-flow/views/SplashLoader.h"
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
  for (int step = 0; step < 7; ++step) loader->SetProgressValue();
  harness->RunFrames(15);
  EXPECT_EQ(Shown(), "77%");
  // The saved-works loading makes its last two steps in one frame.
  loader->SetProgressValue();
  loader->SetProgressValue();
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
}

}  // namespace
}  // namespace sceneflow
