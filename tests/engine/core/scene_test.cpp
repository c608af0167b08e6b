/*
 * Loads and unloads small scenes through the engine harness and checks which objects wake, survive
 * or are destroyed, then covers template instantiation and searches by component type. Scenes and
 * templates are registered as builder functions that run at load or instantiation, so a test's
 * expectations follow from its builder. Recorder journals carry the callback order, and
 * engine::Ref tells whether an object still lives after a load. A journal is declared before its
 * harness because teardown writes to it.
 */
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
  // A missing parent also leaves found false, so an object woken alone cannot pass by accident.
  void Awake() override { found = Object()->Parent() && Object()->Parent()->FindChild("late") != nullptr; }
};

TEST(Scenes, LoadReplacesObjectsExceptSurvivorsAndRaisesLoaded) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  engine::SceneManager::Register("One", [&](engine::Scene&) {
    GameObject* root = GameObject::Create("root");
    // The component is added before its sibling "late" exists; waking it at this point instead of
    // after the builder returns would leave found false.
    GameObject::Create("early", root)->AddComponent<SeesSibling>();
    GameObject::Create("late", root);
  });
  engine::SceneManager::Register("Two", [](engine::Scene&) { GameObject::Create("two"); });
  auto& scenes = h.GetEngine().Scenes();
  std::vector<std::string> loaded;
  // Subscribed before the first load, which is why "One" is expected in the list as well as "Two".
  auto sub = scenes.sceneLoaded.Add([&](const std::string& name) { loaded.push_back(name); });

  ASSERT_TRUE(scenes.LoadSceneImmediate("One"));
  GameObject* early = scenes.ActiveScene().FindRoot("root")->FindChild("early");
  EXPECT_TRUE(early->GetComponent<SeesSibling>()->found);
  // The raw pointer dangles once the scene is replaced, so the later check goes through this
  // reference, which then reads null.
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
  // An unregistered name is reported by a false return and an error that contains the name.
  EXPECT_FALSE(scenes.LoadSceneImmediate("Nope"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nope"));
}

// A part of many objects unloaded at once: every component is disabled and destroyed
// exactly once, each subtree before its parent and siblings in order; references read
// null in every OnDestroy, and the objects moved to the persistent scene run on.
TEST(Scenes, UnloadingAWideTreeRunsEveryDestroyCallbackOnceInOrder) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  struct SeesOthersGone : engine::Component {
    // Holds references, not pointers, because the objects are already being torn down when
    // OnDestroy looks at them.
    std::vector<engine::Ref<GameObject>> others;
    std::vector<std::string>* journal = nullptr;
    void OnDestroy() override {
      // A reference that still resolves adds an "alive:" entry, which makes the exact journal
      // comparison in the test fail.
      for (const auto& other : others)
        if (other) journal->push_back("alive:" + other->Name());
    }
  };
  std::vector<engine::Ref<GameObject>> all;
  engine::SceneManager::Register("Wide", [&](engine::Scene&) {
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < 7; ++i) {
      GameObject* child = GameObject::Create("c" + std::to_string(i), root);
      // Two recorders on one object show that components go in the order they were added, "a"
      // before "b".
      child->AddComponent<Recorder>(&j, "c" + std::to_string(i) + "a");
      child->AddComponent<Recorder>(&j, "c" + std::to_string(i) + "b");
      GameObject::Create("g", child)->AddComponent<Recorder>(&j, "g" + std::to_string(i));
      all.push_back(child->GetRef());
    }
    // Added after all the children's recorders, yet expected last: teardown order follows the
    // tree, not the order of creation.
    root->AddComponent<Recorder>(&j, "root");
    auto* watcher = root->AddComponent<SeesOthersGone>();
    watcher->journal = &j;
    // Copied after the loop, when the list holds all seven children; an earlier copy would miss
    // some and weaken the check.
    watcher->others = all;
  });
  engine::SceneManager::Register("Empty", [](engine::Scene&) {});
  auto& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadSceneImmediate("Wide"));
  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>(&j, "keeper");
  scenes.DontDestroyOnLoad(keeper);
  // Lets first-frame callbacks run now, so that after the clear the journal holds just what the
  // unload causes.
  h.Step();
  j.clear();

  scenes.LoadScene("Empty");
  std::vector<std::string> expected;
  for (int i = 0; i < 7; ++i) {
    std::string c = "c" + std::to_string(i), g = "g" + std::to_string(i);
    // For i = 0 this gives g0, c0a, c0b, each with OnDisable directly followed by OnDestroy. Seven
    // children make 42 entries, and the root adds two.
    for (const std::string& tag : {g, c + "a", c + "b"})
      expected.insert(expected.end(), {tag + ".OnDisable", tag + ".OnDestroy"});
  }
  expected.insert(expected.end(), {"root.OnDisable", "root.OnDestroy"});
  // Exact equality also shows that the keeper received no callback during the load and that no
  // reference was still alive.
  EXPECT_EQ(j, expected);
  for (const auto& ref : all) EXPECT_FALSE(ref);

  j.clear();
  h.Step();
  std::vector<std::string> updates;
  // Other callbacks of the frame, such as LateUpdate, are filtered out; a component left over from
  // the old scene would show up here as an extra Update.
  for (const std::string& line : j)
    if (line.ends_with(".Update")) updates.push_back(line);
  EXPECT_EQ(updates, (std::vector<std::string>{"keeper.Update"}));
}

TEST(Templates, InstantiateBuildsAWholeTreeUnderParent) {
  engine::EngineHarness h;
  engine::Resources::RegisterTemplate("Prefabs/Test/Card", [](GameObject& root) {
    // Set on the template root as a local position, so it stays an offset from whatever parent the
    // instance gets.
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
  // The parent's x of 10 plus the template's local x of 1.
  EXPECT_FLOAT_EQ(card->Position().x, 11.0f);
  EXPECT_TRUE(card->FindChild("early")->GetComponent<SeesSibling>()->found);
  // The root is built under a working name; once instantiated it is called after the last part of
  // the path and nothing remains under the working name.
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
  // The child is active itself and counts as inactive through its parent alone.
  GameObject::Create("child", off)->AddComponent<Marker>();
  GameObject* doomed = GameObject::Create("doomed");
  doomed->AddComponent<Marker>();
  // Destroy is deferred, so without a Step the object still exists while the searches below run
  // and has to be skipped by them.
  GameObject::Destroy(doomed);
  GameObject* keeper = GameObject::Create("keeper");
  Marker* kept = keeper->AddComponent<Marker>();
  h.GetEngine().Scenes().DontDestroyOnLoad(keeper);

  auto& scenes = h.GetEngine().Scenes();
  // Counts "a" and the keeper.
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>().size(), 2u);
  // Asking for inactive ones adds the child of "off", making three; the doomed object stays out
  // even then.
  EXPECT_EQ(scenes.FindObjectsOfType<Marker>(true).size(), 3u);
  EXPECT_EQ(scenes.FindObjectOfType<Marker>(), kept);  // survivors come first
}

}  // namespace
