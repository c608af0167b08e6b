/*
 * Checks how three kinds of singleton base find, create, replace and drop their instance. The
 * first two tests let Instance() create what is missing, while the last one switches that off and
 * expects an assertion instead. The component singletons sit on game objects inside an engine
 * harness, so these tests step a frame after Destroy before looking again; the data singleton is
 * used without a harness.
 */
#include <gtest/gtest.h>

#include "app/common/singleton/SceneMadeSingletons.h"
#include "app/common/singleton/Singleton.h"
#include "app/common/singleton/SingletonData.h"
#include "app/common/singleton/SingletonPersistent.h"
#include "engine/core/scene_manager.h"
#include "engine/testing/engine_harness.h"

using engine::GameObject;

namespace {

struct PerScene : Singleton<PerScene> {};
struct Persistent : SingletonPersistent<Persistent> {
  int updates = 0;
  void Update() override { ++updates; }
};
struct Record : SingletonData<Record> {
  int value = 3;
};

TEST(Singleton, FindsOrCreatesAndCountsDestroyedAsMissing) {
  engine::EngineHarness h;
  GameObject* placed = GameObject::Create("placed");
  PerScene* existing = placed->AddComponent<PerScene>();
  EXPECT_EQ(PerScene::Instance(), existing);
  GameObject::Destroy(placed);
  // Destruction completes in this step, after which existing dangles. That is why the new instance
  // is checked against null and a second lookup, not against the old pointer.
  h.Step();
  PerScene* fresh = PerScene::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->Object(), nullptr);
  EXPECT_EQ(PerScene::Instance(), fresh);
}

TEST(SingletonPersistent, FirstInstanceWinsAndCopiesRemoveThemselves) {
  engine::EngineHarness h;
  // Static so that the captureless scene builder below can assign it.
  static GameObject* copy = nullptr;
  engine::SceneManager::Register("WithCopy", [](engine::Scene&) {
    copy = GameObject::Create("copy");
    copy->AddComponent<Persistent>();
  });
  Persistent* first = GameObject::Create("first")->AddComponent<Persistent>();
  EXPECT_EQ(Persistent::Instance(), first);
  auto& scenes = h.GetEngine().Scenes();
  EXPECT_EQ(first->Object()->GetScene(), &scenes.PersistentScene());

  scenes.LoadSceneImmediate("WithCopy");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsDestroyPending());
  EXPECT_FALSE(copy->ActiveInHierarchy());  // never runs
  // Taken while the copy still exists: after the step the raw pointer can't be inspected, but the
  // reference turns false.
  engine::Ref<GameObject> copyRef = copy->GetRef();
  h.Step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(Persistent::Instance(), first);
  EXPECT_GT(first->updates, 0);

  engine::Ref<Persistent> firstRef = first->GetRef<Persistent>();
  GameObject::Destroy(first->Object());
  h.Step();
  EXPECT_FALSE(firstRef);
  Persistent* replacement = Persistent::Instance();
  ASSERT_NE(replacement, nullptr);
  EXPECT_TRUE(replacement->GetRef<Persistent>());
  EXPECT_EQ(replacement->Object()->GetScene(), &scenes.PersistentScene());
}

TEST(SingletonData, DefaultOnFirstUseAndAssignable) {
  // Static data can outlive a test, so the reset makes the default of 3 hold whatever ran before.
  Record::ResetInstance();
  EXPECT_EQ(Record::Instance().value, 3);
  Record::Instance().value = 5;
  EXPECT_EQ(Record::Instance().value, 5);
  Record replacement;
  replacement.value = 9;
  Record::SetInstance(replacement);
  EXPECT_EQ(Record::Instance().value, 9);
}

// Once the game has booted, a manager that no scene made is a bug: it is named in the
// assertion, for the per-scene and the persistent bases alike. One that a scene made
// is found without a word.
TEST(SceneMadeSingletons, TheBootedGameRefusesAManagerNoSceneMade) {
  engine::EngineHarness h;
  // Must be switched off again at the end, because other tests rely on Instance() creating. Only
  // EXPECT checks stand in between, so a failed one still reaches that call.
  SceneMadeSingletons::Require(true);
  PerScene* made = GameObject::Create("made")->AddComponent<PerScene>();
  EXPECT_EQ(PerScene::Instance(), made);
#if !defined(NDEBUG)
  // The statement runs in a child process, so the abort leaves this one intact. The doubled
  // backslashes make the parentheses literal in the regular expression.
  EXPECT_DEATH(Persistent::Instance(), "Persistent::Instance\\(\\) was asked for before a scene made one");
  GameObject::DestroyImmediate(made->Object());
  EXPECT_DEATH(PerScene::Instance(), "PerScene::Instance\\(\\) was asked for before a scene made one");
#endif
  SceneMadeSingletons::Require(false);
}

}  // namespace
