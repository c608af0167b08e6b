// What a switch tells the parts above the scene manager, and when: the analytics cue
// before anything switches, the fade once a part is shown, the gallery's re-render of the
// artwork just left before the player record is saved, and the end of the start-up
// loading only from the splash.
#include <string>
#include <vector>

#include "app/common/SceneNames.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "app/previews/GalleryPreviews.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/AppScene.h"
#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/player_prefs.h"
#include "tests/app/scene-flow/scene_flow_fixture.h"

namespace sceneflow {
namespace {

class SwitchEventsTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    AppScene::Register();
    SceneFlowPrefabs::Register();
    AppScene::Build(engine::Engine::Instance().Scenes().ActiveScene());
    scenes = engine::GameObject::Create("GlobalSceneManager")->AddComponent<GlobalSceneManager>();
    switcher = SceneSwitcher::Create();
    gallery = GalleryManager::Instance();
    harness->Step();
    // Added after the gallery manager's own listener, so each note sees what it did.
    listening.push_back(GlobalSceneManager::OnLoadScene.Add([this](const std::string& name) { Note("load " + name); }));
    listening.push_back(GlobalSceneManager::OnFadeIn.Add([this] { Note("fade in"); }));
    listening.push_back(GlobalSceneManager::OnMainPartShown.Add([this] { Note("main shown"); }));
    listening.push_back(GlobalSceneManager::OnEndStartupLoading.Add([this] { Note("end start-up"); }));
  }
  void TearDown() override {
    listening.clear();
    SceneFlowTest::TearDown();
  }
  // The event with what the switch has done so far: the artwork filed among the works,
  // the player record saved.
  void Note(const std::string& what) {
    journal.push_back(what + " [" + (gallery->dataBasicUnfinished.empty() ? "-" : "filed") + "," +
                      (engine::PlayerPrefs::HasKey("PlayerData") ? "saved" : "-") + "]");
  }

  GlobalSceneManager* scenes = nullptr;
  SceneSwitcher* switcher = nullptr;
  GalleryManager* gallery = nullptr;
  std::vector<engine::Subscription> listening;
  std::vector<std::string> journal;
};

TEST_F(SwitchEventsTest, BackToMainFilesTheArtworkBeforeTheRecordIsSaved) {
  HDWallpaperPtr art = Art("w.png");
  PlayerArtworkData progress;
  progress.coloredShapes = {0};
  ASSERT_EQ(SVG::Utils::SerializeAndSave(progress, HdWallpaperExtension::PlayerName(*art, false)),
            engine::FileError::None);
  gallery->SetSVGString(art);
  ASSERT_TRUE(harness->RunUntil([&] { return scenes->ActivePart() == SceneNames::COLORING; }, 120));
  journal.clear();
  engine::PlayerPrefs::DeleteKey("PlayerData");
  scenes->LoadScene(SceneNames::MAIN);
  EXPECT_EQ(journal, (std::vector<std::string>{"load Main [-,-]", "fade in [-,-]", "main shown [filed,-]"}));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("PlayerData"));
  EXPECT_TRUE(switcher->IsFading()) << "the switcher did not take the fade-in";
}

TEST_F(SwitchEventsTest, TheSavedWorksEndTheStartUpOnlyFromTheSplash) {
  ASSERT_NE(scenes->ActiveScene(), SceneNames::SPLASH);
  GalleryPreviews::OnSavedWorksLoaded.Raise();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(switcher->sceneToLoad, "");
}

}  // namespace
}  // namespace sceneflow
