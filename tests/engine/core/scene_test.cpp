#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/engine_harness.h"
#include "tests/engine/core/recorder.h"

using engine::GameObject;

namespace {

// Looks up a sibling in Awake: only works when the whole tree exists before waking.
struct SeesSibling : engine::Component {
  bool found = false;
  void Awake() override { found = Object()->Parent() && Object()->Parent()->FindChild("late") != nullptr; }
};

TEST(Scenes, LoadReplacesObjectsExceptSurvivorsAndRaisesLoaded) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  engine::SceneManager::Register("One", [&](engine::Scene&) {
    GameObject* root = GameObject::Create("root");
    GameObject::Create("early", root)->AddComponent<SeesSibling>();
    GameObject::Create("late", root);
  });
  engine::SceneManager::Register("Two", [](engine::Scene&) { GameObject::Create("two"); });
  auto& scenes = h.GetEngine().Scenes();
  std::vector<std::string> loaded;
  auto sub = scenes.sceneLoaded.Add([&](const std::string& name) { loaded.push_back(name); });

  ASSERT_TRUE(scenes.LoadSceneImmediate("One"));
  GameObject* early = scenes.ActiveScene().FindRoot("root")->FindChild("early");
  EXPECT_TRUE(early->GetComponent<SeesSibling>()->found);
  engine::Ref<GameObject> doomed = early->GetRef();

  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>(&j);
  scenes.DontDestroyOnLoad(keeper);

  scenes.LoadScene("Two");  // outside a frame: at once
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(keeper->GetRef());
  EXPECT_TRUE(keeper->ActiveInHierarchy());
  EXPECT_NE(scenes.ActiveScene().FindRoot("two"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));

  engine::LogCapture log;
  EXPECT_FALSE(scenes.LoadSceneImmediate("Nope"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nope"));
}

TEST(Templates, InstantiateBuildsAWholeTreeUnderParent) {
  engine::EngineHarness h;
  engine::Resources::RegisterTemplate("Prefabs/Test/Card", [](GameObject& root) {
    root.SetLocalPosition({1, 2, 0});
    GameObject::Create("early", &root)->AddComponent<SeesSibling>();
    GameObject::Create("late", &root);
  });
  GameObject* parent = GameObject::Create("parent");
  parent->SetLocalPosition({10, 0, 0});
  GameObject* card = engine::Resources::Instantiate("Prefabs/Test/Card", parent);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Name(), "Card");
  EXPECT_EQ(card->Parent(), parent);
  EXPECT_FLOAT_EQ(card->Position().x, 11.0f);
  EXPECT_TRUE(card->FindChild("early")->GetComponent<SeesSibling>()->found);
  EXPECT_EQ(h.GetEngine().Scenes().ActiveScene().FindRoot("__template__"), nullptr);

  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::Instantiate("Prefabs/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("Prefabs/Missing"));
}

}  // namespace

namespace {

struct Marker : engine::Component {};

TEST(Scenes, FindObjectsOfTypeSkipsInactiveAndDoomedUnlessAsked) {
  engine::EngineHarness h;
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Marker>();
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject::Create("child", off)->AddComponent<Marker>();
  GameObject* doomed = GameObject::Create("doomed");
  doomed->AddComponent<Marker>();
  GameObject::Destroy(doomed);
  GameObject* keeper = GameObject::Create("keeper");
  Marker* kept = keeper->AddComponent<Marker>();
  h.GetEngine().Scenes().DontDestroyOnLoad(keeper);

  auto& scenes = h.GetEngine().Scenes();
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 3u);
  EXPECT_EQ(scenes.FindObjectOfType<Marker>(), kept);  // survivors come first
}

}  // namespace
