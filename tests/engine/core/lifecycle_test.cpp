#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"
#include "tests/engine/core/recorder.h"

using engine::GameObject;

namespace {

std::vector<std::string> Only(const std::vector<std::string>& journal, std::initializer_list<const char*> keep) {
  std::vector<std::string> out;
  for (const auto& line : journal)
    for (const char* k : keep)
      if (line.substr(line.find('.') + 1) == k) out.push_back(line);
  return out;
}

TEST(Lifecycle, CreatedEnabledThenStartedBeforeFirstUpdate) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  h.Step();
  ASSERT_GE(j.size(), 4u);
  EXPECT_EQ(j[2], "r.Start");
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Start"), 1);
  auto frame = Only(j, {"Update", "LateUpdate"});
  EXPECT_EQ(frame, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivatedThroughParent) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child", parent);
  child->AddComponent<Recorder>(&j, "child");
  parent->AddComponent<Recorder>(&j, "parent");
  h.Step();
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
  j.clear();
  parent->SetActive(false);  // children are disabled before their parent
  EXPECT_EQ(j, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable"}));
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST(Lifecycle, DisabledComponentAwakesButIsNotEnabled) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("o");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>(&j);
  r->SetEnabled(false);
  o->SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake"}));
  h.Step();
  EXPECT_EQ(j.size(), 1u);
  r->SetEnabled(true);
  h.Step();
  EXPECT_EQ(j[1], "r.OnEnable");
  EXPECT_EQ(j[2], "r.Start");
}

// Deactivates another object's component during Update: it must not get Update later in
// the same pass, and must not get LateUpdate.
class Disabler : public engine::Component {
 public:
  explicit Disabler(GameObject* target) : target(target) {}
  void Update() override { target->SetActive(false); }
  GameObject* target;
};

TEST(Lifecycle, DisableDuringFrameStopsCallbacksAtOnce) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* victim = GameObject::Create("victim");
  GameObject* killer = GameObject::Create("killer");
  killer->AddComponent<Disabler>(victim);
  victim->AddComponent<Recorder>(&j, "v");
  h.Step();  // Start runs for both, then killer's Update disables victim before its Update
  auto frame = Only(j, {"Update", "LateUpdate", "OnDisable"});
  EXPECT_EQ(frame, (std::vector<std::string>{"v.OnDisable"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("o");
  GameObject* child = GameObject::Create("child", o);
  child->AddComponent<Recorder>(&j, "c");
  o->AddComponent<Recorder>(&j, "p");
  h.Step();
  engine::Ref<GameObject> ref = o->GetRef();
  engine::Ref<GameObject> childRef = child->GetRef();
  j.clear();

  // Destroy requested in a frame: the object still exists until the frame ends.
  struct Destroyer : engine::Component {
    engine::Ref<GameObject> target;
    bool sawAlive = false;
    void Update() override {
      if (target) {
        GameObject::Destroy(target.Get());
        sawAlive = static_cast<bool>(target);
      }
    }
  };
  auto* d = GameObject::Create("d")->AddComponent<Destroyer>();
  d->target = ref;
  h.Step();
  EXPECT_TRUE(d->sawAlive);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  auto tail = Only(j, {"OnDisable", "OnDestroy"});
  EXPECT_EQ(tail, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST(Lifecycle, DestroyComponentKeepsObject) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>(&j);
  engine::Ref<Recorder> ref = r->GetRef<Recorder>();
  GameObject::Destroy(r);
  EXPECT_TRUE(ref);  // removed at the end of the next frame
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(o->GetRef());
}

TEST(Lifecycle, FixedStepsFollowElapsedTime) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject::Create("o")->AddComponent<Recorder>(&j);
  h.StepSeconds(0.1);  // five physics steps of 0.02 s
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.FixedUpdate"), 5);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Update"), 1);
  // Fixed steps come before Update within a frame.
  auto firstFixed = std::find(j.begin(), j.end(), "r.FixedUpdate");
  auto firstUpdate = std::find(j.begin(), j.end(), "r.Update");
  EXPECT_LT(firstFixed, firstUpdate);
}

TEST(Lifecycle, FindComponentsInChildrenAndParents) {
  std::vector<std::string> j;  // outlives the harness, which still records on teardown
  engine::EngineHarness h;
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root);
  GameObject* leaf = GameObject::Create("leaf", mid);
  auto* r = leaf->AddComponent<Recorder>(&j);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
  EXPECT_EQ(root->FindChild("mid/nope"), nullptr);
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

}  // namespace
