/*
 * Runs the browse screens in process, on a temporary folder and a manually stepped engine. SetUp
 * fixes the settings and screen size, starts the harness, registers the templates and then brings
 * up a screen manager under a canvas. Tests fill the gallery manager, show the gallery and press
 * objects by name, with previews arriving only when DeliverPreviews announces them. The helpers
 * that show or press also step frames, so a test can check the result straight away.
 */
#include "tests/app/screens/browse_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/gallery/views/GalleryPrefabs.h"
#include "app/UIPrefabs.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/common/ScreenNames.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/common/PlatformDetect.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace browse_test {

void BrowseTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "numbrush-screens-XXXXXX").string();
  // mkdtemp replaces the X characters in place and creates the folder, so the pattern must be a
  // writable string and afterwards holds the real path.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder = pattern;
  engine::Application::Configure({folder + "/data", folder + "/config", {}});
  engine::PlayerPrefs::Open(engine::Application::ConfigPath());
  engine::Settings::Set("net.reachability", "online");
  engine::Settings::Set("locale", "en-US");
  engine::Screen::SetSize(1080, 1920);
  harness = std::make_unique<engine::EngineHarness>();
  UIPrefabs::Register();
  gallery = GalleryManager::Instance();
  engine::GameObject* canvas = engine::GameObject::Create("UI");
  canvas->AddComponent<engine::ui::Canvas>();
  engine::GameObject* holder = engine::GameObject::Create("ScreenManager");
  // The holder stays inactive until uiRoot is set, so the manager is not enabled without a canvas
  // for its screens.
  holder->SetActive(false);
  screens = holder->AddComponent<UIScreenManager>();
  screens->uiRoot = canvas->GetRef();
  holder->SetActive(true);
  harness->Step();
}

void BrowseTest::TearDown() {
  // The engine goes first, while the preferences and settings its objects may use are still there.
  harness.reset();
  // This static outlives the fixture, so a device type set by one test would carry over to the
  // next.
  PlatformDetect::DeviceType = DeviceType::PHONE;
  engine::PlayerPrefs::Close();
  engine::Settings::Clear();
  engine::Screen::Reset();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

HDWallpaperPtr BrowseTest::Art(const std::string& name, const std::string& date) {
  auto art = std::make_shared<HDWallpaper>();
  // The id has no extension but the thumbnail has: Art("animal1") is found on screen as
  // Art_animal1.png.
  art->id = name;
  art->wallpaper_image = "https://example.invalid/svg/" + name + ".svg";
  art->wallpaper_image_thumb = "https://example.invalid/thumb/" + name + ".png";
  art->image_date = date;
  return art;
}

CategoryPtr BrowseTest::MakeCategory(const std::string& cid, const std::string& name) {
  auto category = std::make_shared<Category>();
  category->cid = cid;
  category->category_name = name;
  return category;
}

HDWallpaperList BrowseTest::Arts(int n, const std::string& prefix) {
  HDWallpaperList list;
  for (int i = 0; i < n; ++i) list.push_back(Art(prefix + std::to_string(i)));
  return list;
}

std::shared_ptr<engine::Texture2D> BrowseTest::Picture() { return engine::Texture2D::Create(4, 4); }

void BrowseTest::DeliverPreviews() {
  // Names are gathered before anything is raised, so cells that change in response cannot disturb
  // the search. A cell that starts waiting later needs another call, and an artwork waiting in two
  // cells is announced twice.
  std::vector<std::string> waiting;
  for (RecentThumbnail* cell : engine::Engine::Instance().Scenes().FindObjectsOfType<RecentThumbnail>())
    if (cell->currentWallpaper && cell->IsLoading()) waiting.push_back(cell->currentWallpaper->filename());
  for (const std::string& name : waiting) GalleryManager::OnImageLoaded.Raise(name, Picture());
}

void BrowseTest::WriteProgress(const HDWallpaper& art, bool completed) {
  PlayerArtworkData record;
  record.isCompleted = completed;
  // A failed assertion leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_EQ(SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName(art, false)), engine::FileError::None);
}

GalleryScreen* BrowseTest::ShowGallery() {
  screens->Show(ScreenNames::GALLERY_SCREEN);
  Step(2);
  // Null when the active screen under that name is not a GalleryScreen.
  return dynamic_cast<GalleryScreen*>(screens->GetActiveScreen(ScreenNames::GALLERY_SCREEN));
}

engine::GameObject* BrowseTest::FindActive(const std::string& name) const {
  engine::GameObject* found = nullptr;
  engine::Engine::Instance().Scenes().ForEachObject([&](engine::GameObject& o) {
    // Later matches overwrite earlier ones, so with several objects of one name the last one
    // visited is returned.
    if (o.Name() == name && o.ActiveInHierarchy() && !o.IsDestroyPending()) found = &o;
  });
  return found;
}

// False means that no such active object exists or that the press was not taken, and then no frame
// runs. True says only that the press was taken: a cell still waiting for its preview accepts it
// without opening the artwork.
bool BrowseTest::Press(const std::string& name) {
  engine::GameObject* target = FindActive(name);
  if (!target) return false;
  engine::ui::EventSystem& events = engine::ui::UISystem::Get().Events();
  if (!events.PressDown(target)) return false;
  events.PressRelease(target);
  Step();
  return true;
}

}  // namespace browse_test
