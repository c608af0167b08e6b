// The engine calls Update, LateUpdate and FixedUpdate only on components whose class
// overrides them; these tests pin the order of those calls, whichever classes override
// what and whatever a component does to others during its Update.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"
#include "tests/engine/core/recorder.h"

using engine::GameObject;

namespace {

using Journal = std::vector<std::string>;

std::string Joined(const Journal& journal, bool withFixed = true) {
  std::string out;
  for (const auto& line : journal)
    if (withFixed || !line.ends_with(".FixedUpdate")) out += (out.empty() ? "" : " ") + line;
  return out;
}

// Writes "tag.Callback" lines to a journal; overrides no callback itself.
class Noter : public engine::Component {
 public:
  Noter(Journal* journal, std::string tag) : journal(journal), tag(std::move(tag)) {}

 protected:
  void Note(const char* what) { journal->push_back(tag + "." + what); }

 private:
  Journal* journal;
  std::string tag;
};

// Overrides one frame callback, publicly.
class UpdateOnly : public Noter {
 public:
  using Noter::Noter;
  void Update() override { Note("Update"); }
};

// Overrides LateUpdate privately: the engine must still find it.
class LateOnly : public Noter {
 public:
  using Noter::Noter;

 private:
  void LateUpdate() override { Note("LateUpdate"); }
};

// Inherits its only frame callback (FixedUpdate, protected) from an intermediate class.
class FixedBase : public Noter {
 public:
  using Noter::Noter;

 protected:
  void FixedUpdate() override { Note("FixedUpdate"); }
};
class FixedDerived : public FixedBase {
 public:
  using FixedBase::FixedBase;
};

// No frame callback at all.
class Quiet : public engine::Component {
 public:
  explicit Quiet(Journal* journal) : journal(journal) {}
  void OnEnable() override { journal->push_back("q.OnEnable"); }
  Journal* journal;
};

TEST(FrameDispatch, MixedTreeKeepsTheOrderComponentsWereEnabledIn) {
  Journal j;
  engine::EngineHarness h;
  GameObject* root = GameObject::Create("root");
  root->AddComponent<LateOnly>(&j, "late1");
  GameObject* child = GameObject::Create("child", root);
  child->AddComponent<Recorder>(&j, "all1");
  child->AddComponent<Quiet>(&j);
  root->AddComponent<UpdateOnly>(&j, "upd1");
  GameObject* other = GameObject::Create("other");
  other->AddComponent<FixedDerived>(&j, "fix1");
  other->AddComponent<UpdateOnly>(&j, "upd2");
  auto* later = GameObject::Create("later", root)->AddComponent<Recorder>(&j, "all2");
  later->SetEnabled(false);
  root->AddComponent<LateOnly>(&j, "late2");
  later->SetEnabled(true);  // enabled last: last in every pass
  h.StepSeconds(0);  // Start only, no physics step
  j.clear();
  h.StepSeconds(0.025);  // one physics step
  EXPECT_EQ(Joined(j),
            "all1.FixedUpdate fix1.FixedUpdate all2.FixedUpdate "
            "all1.Update upd1.Update upd2.Update all2.Update "
            "late1.LateUpdate all1.LateUpdate late2.LateUpdate all2.LateUpdate");
}

// An "actor" between two groups of components does something once during its Update;
// the table gives that frame's journal and the next one's (physics steps left out).
struct MidFrameCase {
  const char* name;
  std::function<void(GameObject* first, GameObject* last, Journal* j)> act;
  const char* thisFrame;
  const char* nextFrame;
};

class Actor : public engine::Component {
 public:
  std::function<void()> action;
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

class MidFrame : public ::testing::TestWithParam<MidFrameCase> {};

TEST_P(MidFrame, CallsFollowTheChangeAsBefore) {
  const MidFrameCase& c = GetParam();
  Journal j;
  engine::EngineHarness h;
  GameObject* first = GameObject::Create("first");
  first->AddComponent<Recorder>(&j, "a");
  first->AddComponent<LateOnly>(&j, "b");
  auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
  GameObject* last = GameObject::Create("last");
  last->AddComponent<UpdateOnly>(&j, "c");
  last->AddComponent<Recorder>(&j, "d");
  h.Step();
  j.clear();
  actor->action = [&] { c.act(first, last, &j); };
  h.Step();
  EXPECT_EQ(Joined(j, false), c.thisFrame);
  j.clear();
  h.Step();
  EXPECT_EQ(Joined(j, false), c.nextFrame);
}

const MidFrameCase kMidFrameCases[] = {
    {"DisableLater", [](GameObject*, GameObject* last, Journal*) { last->GetComponent<Recorder>()->SetEnabled(false); },
     "a.Update d.OnDisable c.Update a.LateUpdate b.LateUpdate",  //
     "a.Update c.Update a.LateUpdate b.LateUpdate"},
    {"DeactivateLaterObject", [](GameObject*, GameObject* last, Journal*) { last->SetActive(false); },
     "a.Update d.OnDisable a.LateUpdate b.LateUpdate",  //
     "a.Update a.LateUpdate b.LateUpdate"},
    // Re-enabled at once: it moves to the end of every pass, from LateUpdate on.
    {"ReenableEarlier",
     [](GameObject* first, GameObject*, Journal*) {
       auto* a = first->GetComponent<Recorder>();
       a->SetEnabled(false);
       a->SetEnabled(true);
     },
     "a.Update a.OnDisable a.OnEnable c.Update d.Update b.LateUpdate d.LateUpdate a.LateUpdate",
     "c.Update d.Update a.Update b.LateUpdate d.LateUpdate a.LateUpdate"},
    // Destroyed components run to the end of the frame, then go.
    {"DestroyLater", [](GameObject*, GameObject* last, Journal*) { GameObject::Destroy(last->GetComponent<Recorder>()); },
     "a.Update c.Update d.Update a.LateUpdate b.LateUpdate d.LateUpdate d.OnDisable d.OnDestroy",
     "a.Update c.Update a.LateUpdate b.LateUpdate"},
    {"DestroyEarlierObject", [](GameObject* first, GameObject*, Journal*) { GameObject::Destroy(first); },
     "a.Update c.Update d.Update a.LateUpdate b.LateUpdate d.LateUpdate a.OnDisable a.OnDestroy",
     "c.Update d.Update d.LateUpdate"},
    // Added during Update: woken at once, started and updated from the next frame, last.
    {"AddDuringUpdate",
     [](GameObject* first, GameObject*, Journal* j) { first->AddComponent<Recorder>(j, "e"); },
     "a.Update e.Awake e.OnEnable c.Update d.Update a.LateUpdate b.LateUpdate d.LateUpdate",
     "e.Start a.Update c.Update d.Update e.Update a.LateUpdate b.LateUpdate d.LateUpdate e.LateUpdate"},
};

INSTANTIATE_TEST_SUITE_P(Lifecycle, MidFrame, ::testing::ValuesIn(kMidFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDispatch, ActiveCountIncludesComponentsWithoutFrameCallbacks) {
  Journal j;
  engine::EngineHarness h;
  size_t before = h.GetEngine().ActiveComponentCount();
  GameObject* o = GameObject::Create("o");
  auto* quiet = o->AddComponent<Quiet>(&j);
  o->AddComponent<UpdateOnly>(&j, "u");
  EXPECT_EQ(h.GetEngine().ActiveComponentCount(), before + 2);
  quiet->SetEnabled(false);
  EXPECT_EQ(h.GetEngine().ActiveComponentCount(), before + 1);
  o->SetActive(false);
  EXPECT_EQ(h.GetEngine().ActiveComponentCount(), before);
}

}  // namespace
