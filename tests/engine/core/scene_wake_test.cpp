// A scene's roots all wake up even when waking moves some of them to the scene that
// survives loads (persistent managers do that in Awake).
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"

namespace {

int awake = 0;

class Survivor : public engine::Component {
 protected:
  void Awake() override {
    ++awake;
    engine::Engine::Instance().Scenes().DontDestroyOnLoad(Object());
  }
};

class Plain : public engine::Component {
 protected:
  void Awake() override { ++awake; }
};

TEST(SceneWake, RootsThatMoveToTheSurvivorsDoNotMakeOthersSkipWaking) {
  engine::EngineHarness harness;
  awake = 0;
  engine::SceneManager::Register("Mixed", [](engine::Scene&) {
    for (int i = 0; i < 3; ++i) {
      engine::GameObject::Create("survivor" + std::to_string(i))->AddComponent<Survivor>();
      engine::GameObject::Create("plain" + std::to_string(i))->AddComponent<Plain>();
    }
  });
  ASSERT_TRUE(harness.GetEngine().Scenes().LoadSceneImmediate("Mixed"));
  EXPECT_EQ(awake, 6);
  EXPECT_EQ(harness.GetEngine().Scenes().ActiveScene().RootCount(), 3u);
  EXPECT_NE(harness.GetEngine().Scenes().PersistentScene().FindRoot("survivor2"), nullptr);
}

}  // namespace
