// Switching between the main part and the coloring part: the order of the steps, the
// fade that defers the switch, and a switch to the part already shown.
#include <functional>
#include <string>
#include <vector>

#include "app/scene-flow/GlobalSceneManager.h"
#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/AppScene.h"
#include "app/common/SceneNames.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "tests/app/scene-flow/scene_flow_fixture.h"

namespace sceneflow {
namespace {

// Records its object's enable and disable, with what the probe's check says then.
class Probe : public engine::Component {
 public:
  std::string name;
  // Points into the fixture. While it is null the probe notes nothing and does not call check.
  std::vector<std::string>* journal = nullptr;
  // Runs at the moment of the event, so the note holds the state in mid-switch. When empty, the
  // bracketed part is left out.
  std::function<std::string()> check;

 protected:
  void OnEnable() override { Note("enabled"); }
  void OnDisable() override { Note("disabled"); }

 private:
  void Note(const std::string& what) {
    if (journal) journal->push_back(name + " " + what + (check ? " [" + check() + "]" : ""));
  }
};

// Puts a probe on each of the two part roots, both writing to one journal, so a test can read the
// order of a switch from the notes and from the state stamped on each.
class SwitchTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    AppScene::Register();
    SceneFlowPrefabs::Register();
    AppScene::Build(engine::Engine::Instance().Scenes().ActiveScene());
    scenes = engine::GameObject::Create("GlobalSceneManager")->AddComponent<GlobalSceneManager>();
    switcher = SceneSwitcher::Create();
    harness->Step();
    for (const char* part : {SceneNames::MAIN, SceneNames::COLORING}) {
      engine::GameObject* root = engine::Engine::Instance().Scenes().ActiveScene().FindRoot(part);
      ASSERT_NE(root, nullptr);
      auto* probe = root->AddComponent<Probe>();
      probe->name = part;
      // Set after AddComponent, so an enable during the adding itself is not noted.
      probe->journal = &journal;
      probe->check = [this] { return State(); };
    }
  }
  void TearDown() override {
    // Silences the probes before the engine goes down. A disable during shutdown would otherwise
    // call State, which uses the roots and the switcher while they are being torn down.
    for (Probe* probe : engine::Engine::Instance().Scenes().FindObjectsOfType<Probe>(true)) probe->journal = nullptr;
    SceneFlowTest::TearDown();
  }
  engine::GameObject* Root(const char* part) { return engine::Engine::Instance().Scenes().ActiveScene().FindRoot(part); }
  // What the other steps of the switch have done so far.
  std::string State() {
    // Four fields in a fixed order, with a dash for what does not hold: "main,-,fading,saved"
    // means Main on, Coloring off, a fade running and the player record stored. Both roots are
    // dereferenced, so the scene must be built first.
    return std::string(Root(SceneNames::MAIN)->ActiveSelf() ? "main" : "-") + "," +
           (Root(SceneNames::COLORING)->ActiveSelf() ? "coloring" : "-") + "," +
           (switcher->IsFading() ? "fading" : "-") + "," +
           (engine::PlayerPrefs::HasKey("PlayerData") ? "saved" : "-");
  }

  GlobalSceneManager* scenes = nullptr;
  SceneSwitcher* switcher = nullptr;
  std::vector<std::string> journal;
};

TEST_F(SwitchTest, MainActivatesDeactivatesFadesInThenSaves) {
  // Coloring has to be on beforehand, or its disable would not appear in the journal. The clear
  // below drops the notes this causes.
  Root(SceneNames::COLORING)->SetActive(true);
  journal.clear();
  // The saved field only tests that the key exists, so an earlier record would hide when this
  // switch writes it.
  engine::PlayerPrefs::DeleteKey("PlayerData");
  scenes->LoadScene(SceneNames::MAIN);
  // In the first note both parts are on, so Main comes up before Coloring goes and the screen is
  // not left without a part.
  EXPECT_EQ(journal, (std::vector<std::string>{"Main enabled [main,coloring,-,-]", "Coloring disabled [main,-,-,-]"}));
  // Neither fading nor saved stood in the last note, so both happen after Coloring is off and
  // before LoadScene returns.
  EXPECT_EQ(State(), "main,-,fading,saved");
  EXPECT_EQ(scenes->ActivePart(), SceneNames::MAIN);
  harness->RunFor(SceneFlowPrefabs::kFadeSeconds + 0.05);
  EXPECT_FALSE(switcher->IsFading());
}

TEST_F(SwitchTest, ColoringFadesInDeactivatesMainThenActivates) {
  Root(SceneNames::MAIN)->SetActive(true);
  journal.clear();
  scenes->LoadScene(SceneNames::COLORING);
  // The other way round the fade is already running at the first note, and Main is off before
  // Coloring comes on, so for a moment neither part is active.
  EXPECT_EQ(journal, (std::vector<std::string>{"Main disabled [-,-,fading,-]", "Coloring enabled [-,coloring,fading,-]"}));
  EXPECT_EQ(scenes->ActivePart(), SceneNames::COLORING);
  // Again while it is shown: the coloring part goes off and on, so it opens anew.
  journal.clear();
  scenes->LoadScene(SceneNames::COLORING);
  EXPECT_EQ(journal, (std::vector<std::string>{"Coloring disabled [-,-,fading,-]", "Coloring enabled [-,coloring,fading,-]"}));
  // Any other name switches nothing.
  journal.clear();
  scenes->LoadScene("Elsewhere");
  EXPECT_TRUE(journal.empty());
}

TEST_F(SwitchTest, FadeOutCoversTheScreenAndSwitchesWhenItEnds) {
  Root(SceneNames::MAIN)->SetActive(true);
  journal.clear();
  switcher->FadeOutToScene(SceneNames::COLORING);
  EXPECT_TRUE(switcher->IsFading());
  EXPECT_TRUE(switcher->cover->blocksRaycasts);  // no presses reach the part being left
  // Half the fade has passed: the target is still untouched and the cover is partly opaque. The
  // wide bounds check that it is under way, not the shape of its curve.
  harness->RunFor(SceneFlowPrefabs::kFadeSeconds / 2);
  EXPECT_TRUE(journal.empty());
  float halfway = switcher->cover->alpha;
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 0.95f);
  // Passes the end of the fade-out, where the switch happens and the fade-in begins. The full fade
  // time further down then lets that one finish and release the presses.
  harness->RunFor(SceneFlowPrefabs::kFadeSeconds / 2 + 0.05);
  EXPECT_EQ(scenes->ActivePart(), SceneNames::COLORING);
  EXPECT_EQ(switcher->animator->CurrentStateName(), "FadeIn");
  harness->RunFor(SceneFlowPrefabs::kFadeSeconds + 0.05);
  EXPECT_FALSE(switcher->IsFading());
  EXPECT_FLOAT_EQ(switcher->cover->alpha, 0);
  EXPECT_FALSE(switcher->cover->blocksRaycasts);
  // A fade without a target switches nothing when it ends.
  journal.clear();
  // The target of the finished fade must be forgotten by now. Were Coloring still pending, it
  // would go off and on again and leave two notes.
  switcher->FadeOut();
  harness->RunFor(SceneFlowPrefabs::kFadeSeconds + 0.05);
  EXPECT_TRUE(journal.empty());
  // With no part loaded nothing starts a fade-in, so the cover stays opaque.
  EXPECT_FLOAT_EQ(switcher->cover->alpha, 1);
}

TEST_F(SwitchTest, ASecondPersistentManagerRemovesItselfAndTheFirstKeepsServing) {
  auto* copy = engine::GameObject::Create("Copy")->AddComponent<GlobalSceneManager>();
  EXPECT_TRUE(copy->IsDuplicate());
  // The copy knows it is a duplicate as soon as it is added; the frame lets its removal take place
  // before the first instance is checked.
  harness->Step();
  EXPECT_EQ(GlobalSceneManager::Instance(), scenes);
  EXPECT_EQ(SceneSwitcher::Create(), switcher);
}

}  // namespace
}  // namespace sceneflow
