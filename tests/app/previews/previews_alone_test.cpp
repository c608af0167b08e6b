// The previews on their own: GalleryPreviews on a plain owner with catalogue lists of the
// test's, and no gallery manager. What they read comes through the bound catalogue (the
// mode names the cache entry, the works lists they file into are the test's), and what
// they tell goes out through their events, in the order the splash and the scene flow
// rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "app/previews/GalleryPreviews.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace previews_test {
namespace {

// Owns the previews' tasks, as the gallery manager does in the game.
class PreviewOwner : public engine::Component {};

class PreviewsAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("numbrush_previews_alone_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir / "config");
    engine::Settings::Clear();
    engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
    engine::PlayerPrefs::Open((dataDir / "config").string());
    log = std::make_unique<engine::LogCapture>();
    harness = std::make_unique<engine::EngineHarness>();
    owner = engine::GameObject::Create("PreviewOwner")->AddComponent<PreviewOwner>();
    previews = std::make_unique<GalleryPreviews>(
        *owner, PreviewCatalogue{mode, current, recentBasic, daily, recentFreestyle, categoryBasic, categoryFreestyle,
                                 categoryStory, basicFinished, basicUnfinished, freestyleFinished, serverApi});
    loaded = GalleryPreviews::OnImageLoaded.Add(
        [this](const std::string& name, const std::shared_ptr<engine::Texture2D>&) { announced.push_back(name); });
  }
  void TearDown() override {
    loaded.Reset();
    previews.reset();
    harness.reset();
    log.reset();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }

  static HDWallpaperPtr Record(const std::string& name) {
    auto record = std::make_shared<HDWallpaper>();
    record->id = "1";
    record->wallpaper_image = "https://127.0.0.1:9/catalogue/files/svg/" + name;
    return record;
  }
  static std::vector<std::string> Names(const HDWallpaperList& list) {
    std::vector<std::string> out;
    for (const auto& record : list) out.push_back(record->filename());
    return out;
  }
  void Progress(const std::string& name, bool completed) {
    PlayerArtworkData data;
    data.isCompleted = completed;
    data.coloredShapes = {0};
    ASSERT_EQ(SVG::Utils::SerializeAndSave(data, HdWallpaperExtension::PlayerName(name, false)),
              engine::FileError::None);
  }

  // The catalogue the previews are bound to.
  eState mode = eState::Basic;
  HDWallpaperPtr current;
  HDWallpaperList recentBasic, daily, recentFreestyle, basicFinished, basicUnfinished, freestyleFinished;
  CategoryArts categoryBasic, categoryFreestyle, categoryStory;
  engine::Ref<ServerApi> serverApi;

  std::filesystem::path dataDir;
  std::unique_ptr<engine::LogCapture> log;
  std::unique_ptr<engine::EngineHarness> harness;
  PreviewOwner* owner = nullptr;
  std::unique_ptr<GalleryPreviews> previews;
  std::vector<std::string> announced;
  engine::Subscription loaded;
};

// The mode is read when the preview is asked for: a cached picture serves only the mode
// it was cached for; the other mode's request goes to the loading order instead (which,
// without a catalogue client here, gives it up).
TEST_F(PreviewsAloneTest, TheBoundModeNamesTheCacheEntry) {
  struct Case {
    const char* name;
    eState mode;
    const char* cachedAs;
    bool servedAtOnce;
  };
  const Case cases[] = {
      {"numbered picture, basic mode", eState::Basic, "a.svg", true},
      {"numbered picture, daily mode", eState::Daily, "a.svg", true},
      {"freestyle picture, freestyle mode", eState::Freestyle, "a.svg_freestyle", true},
      {"numbered picture, freestyle mode", eState::Freestyle, "a.svg", false},
      {"freestyle picture, story mode", eState::Story, "a.svg_freestyle", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    previews->ClearPreviewOrder();
    previews->catchedSprite.Clear();
    announced.clear();
    mode = c.mode;
    previews->catchedSprite.Put(c.cachedAs, engine::Texture2D::Create(8, 8));
    previews->LoadImageinOrder(Record("a.svg"));
    EXPECT_EQ(announced, c.servedAtOnce ? std::vector<std::string>{"a.svg"} : std::vector<std::string>{});
    EXPECT_EQ(log->Contains(engine::LogLevel::Warning, "No preview of a.svg"), !c.servedAtOnce);
    log = std::make_unique<engine::LogCapture>();
  }
  EXPECT_EQ(GalleryManager::InstanceOrNull(), nullptr) << "the previews made a gallery manager";
}

// Coming back from colouring files the bound current artwork into the bound works lists.
TEST_F(PreviewsAloneTest, ReturningFromColouringFilesIntoTheBoundLists) {
  current = Record("w.svg");
  Progress("w.svg", true);
  previews->ReloadCurrentImage();
  EXPECT_EQ(Names(basicFinished), std::vector<std::string>{"w.svg"});
  EXPECT_TRUE(basicUnfinished.empty());
  mode = eState::Freestyle;
  previews->ReloadCurrentImage();
  EXPECT_EQ(Names(freestyleFinished), std::vector<std::string>{"w.svg"});
  EXPECT_EQ(GalleryManager::InstanceOrNull(), nullptr);
}

// The start-up loading tells the splash its maximum before any step, the analytics hook
// comes with the discovery's first step, and the end (the scene flow's cue to leave the
// splash) comes last, once the works are in their lists.
TEST_F(PreviewsAloneTest, TheStartUpLoadingAnnouncesItsStepsInOrder) {
  recentBasic = {Record("a.svg"), Record("b.svg")};
  Progress("b.svg", false);
  std::vector<std::string> journal;
  std::vector<engine::Subscription> listening;
  listening.push_back(GalleryPreviews::OnSplashMaxProgress.Add(
      [&](int value) { journal.push_back("max " + std::to_string(value)); }));
  listening.push_back(GalleryPreviews::OnSplashProgress.Add([&] { journal.push_back("step"); }));
  listening.push_back(GalleryPreviews::OnLoadFinishedImages.Add([&] { journal.push_back("finished images"); }));
  listening.push_back(GalleryPreviews::OnSavedWorksLoaded.Add([&] {
    journal.push_back("saved works " + std::to_string(basicUnfinished.size()));
  }));
  previews->PreloadRecent();
  ASSERT_TRUE(harness->RunUntil([&] { return previews->SavedWorksLoaded(); }, 600));
  EXPECT_EQ(journal, (std::vector<std::string>{"max 9", "step", "step", "step", "finished images", "step", "step",
                                               "step", "step", "saved works 1"}));
  EXPECT_EQ(previews->PreloadSteps(), 7);
  EXPECT_EQ(Names(basicUnfinished), std::vector<std::string>{"b.svg"});
}

}  // namespace
}  // namespace previews_test
