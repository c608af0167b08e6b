/*
 * Reports the game's state to a script, waits for conditions and opens artworks by their place in
 * a list. StateJson gathers values from the gallery, the screen manager, the scene code and the
 * services, and DumpState writes them to a file. WaitFor tests its condition once a frame until it
 * holds or the time is up; for idle the condition is IsIdle, which looks at fades, scene loads and
 * network work. OpenArt sets the gallery's mode and artwork, then leaves the wait for loading to
 * ColoringCommands.
 */
#include "app/automation/SceneFlowCommands.h"

#include <nlohmann/json.hpp>

#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/ServerApi.h"
#include "app/services/MyFireBase.h"
#include "app/automation/ColoringCommands.h"
#include "app/automation/DumpFile.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/SplashLoader.h"
#include "app/ui-kit/AScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/common/PlatformDetect.h"
#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/string_format.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"

namespace {

constexpr double kDefaultWaitSeconds = 30;

// Keeps only the list sizes: 24 artworks under the id "animals" give {"animals": 24}. An empty
// dict gives {} and not null, because out starts as an object.
nlohmann::json Counts(const GalleryManager::CategoryArts& dict) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [id, list] : dict) out[id] = list.size();
  return out;
}

// Searches the scenes for AScreen objects, whereas activeScreens in StateJson comes from the lists
// of UIScreenManager.
bool ScreenShown(const std::string& name) {
  for (AScreen* screen : engine::Engine::Instance().Scenes().FindObjectsOfType<AScreen>())
    if (screen->ScreenName() == name) return true;
  return false;
}

engine::Task DumpState(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  if (!DumpFile::Write(call.args[0], SceneFlowCommands::StateJson())) call.Fail("cannot write " + call.args[0]);
}

engine::Task WaitFor(engine::ScriptCall call) {
  if (!call.ArgCount(1, 3)) co_return;
  // Refers into call, which the coroutine holds by value, so it stays valid across the waits.
  const std::string& kind = call.args[0];
  std::string name;
  // Where the optional timeout would stand: 1 for "idle 5", 2 for "screen NAME 5", since the name
  // takes place 1.
  size_t timeoutIndex = 1;
  if (kind == "screen" || kind == "scene") {
    if (call.args.size() < 2) {
      call.Fail("wait-for " + kind + " needs a name; usage: " + engine::ScriptCommands::Usage("wait-for"));
      co_return;
    }
    name = call.args[1];
    timeoutIndex = 2;
  } else if (kind != "idle") {
    call.Fail("unknown wait '" + kind + "' (screen NAME, scene NAME or idle)");
    co_return;
  }
  // ArgCount lets three arguments through for each kind; this refuses "idle 5 6", where two are
  // the limit.
  if (call.args.size() > timeoutIndex + 1) {
    call.Fail("wrong number of arguments; usage: " + engine::ScriptCommands::Usage("wait-for"));
    co_return;
  }
  double timeout = kDefaultWaitSeconds;
  // Number is asked only when a timeout was given; otherwise the default of 30 seconds stands.
  if (call.args.size() == timeoutIndex + 1 && !call.Number(timeoutIndex, timeout)) co_return;
  auto holds = [&] {
    if (kind == "screen") return ScreenShown(name);
    if (kind == "scene") return GlobalSceneManager::Instance()->ActivePart() == name;
    return SceneFlowCommands::IsIdle();
  };
  double start = engine::Time::UnscaledTimeSinceStart();
  // The condition is tested before the clock, so one that already holds ends the command in the
  // same frame, even with a timeout of 0.
  while (!holds()) {
    if (engine::Time::UnscaledTimeSinceStart() - start > timeout) {
      std::string what = kind == "idle" ? std::string("the game to be idle") : kind + " " + name;
      call.Fail("timed out after " + engine::Format("{0}", timeout) + " s waiting for " + what);
      co_return;
    }
    co_await engine::NextFrame();
  }
}

engine::Task OpenArt(engine::ScriptCall call) {
  long long index = 0;
  eState mode = eState::Basic;
  if (!call.ArgCount(2, 2)) co_return;
  if (!ColoringCommands::ParseMode(call.args[0], mode)) {
    call.Fail("unknown mode '" + call.args[0] + "' (basic, freestyle, daily or story)");
    co_return;
  }
  if (!call.Int(1, index)) co_return;
  GalleryManager* gallery = GalleryManager::Instance();
  const HDWallpaperList* list = nullptr;
  switch (mode) {
    case eState::Basic: list = &gallery->recentBasicArts; break;
    case eState::Freestyle: list = &gallery->recentFreestyleArts; break;
    case eState::Daily: list = &gallery->dailyArts; break;
    // Story has no recent list of its own here, so the first story category is used. Without one,
    // list stays null.
    case eState::Story:
      if (!gallery->categoriesStory.empty() && gallery->categoriesStory.front())
        list = gallery->LoadArtsByCat(eState::Story, gallery->categoriesStory.front()->cid);
      break;
  }
  // A null list counts as 0 artworks, so any index is refused with the message below.
  size_t count = list ? list->size() : 0;
  // With 5 artworks the indexes 0 to 4 pass. A wrong index returns before SetState and
  // SetSVGString, so neither the mode nor the artwork is set.
  if (index < 0 || static_cast<size_t>(index) >= count) {
    call.Fail("the " + call.args[0] + " list has " + std::to_string(count) + " artworks; no index " +
              std::to_string(index));
    co_return;
  }
  // Copied out of the list, which is then not needed again after the mode changes or during the
  // wait.
  HDWallpaperPtr record = (*list)[static_cast<size_t>(index)];
  gallery->SetState(mode);
  gallery->SetSVGString(record);
  std::string error;
  co_await ColoringCommands::WaitForLoad(record->filename(), &error);
  if (!error.empty()) call.Fail(error);
}

}  // namespace

// The first sign of work returns false, and true needs all the checks to pass in the same call. It
// describes that moment only: work that starts a frame later is not foreseen.
bool SceneFlowCommands::IsIdle() {
  SceneSwitcher* switcher = SceneSwitcher::InstanceOrNull();
  // A missing switcher counts as not fading.
  if (switcher && switcher->IsFading()) return false;
  if (engine::Engine::Instance().Scenes().HasPendingLoad()) return false;
  if (engine::WebRequest::InFlightCount() > 0 || HttpRequestService::PendingTextRequests() > 0) return false;
  const auto& slow = HttpRequestService::slowHttpQueue;
  const auto& fast = HttpRequestService::fastHttpQueue;
  // An empty queue is not enough: IsProcessing has to be off as well, for both the slow and the
  // fast queue.
  if (!slow.MyQueue.empty() || slow.IsProcessing || !fast.MyQueue.empty() || fast.IsProcessing) return false;
  // Writes still pending on the server API count as work; without a gallery or its API there are
  // none to wait for.
  if (GalleryManager* gallery = GalleryManager::InstanceOrNull())
    if (ServerApi* api = gallery->serverApi.Get(); api && !api->PendingWrites().empty()) return false;
  return true;
}

std::string SceneFlowCommands::StateJson() {
  GalleryManager* gallery = GalleryManager::Instance();
  nlohmann::json out = nlohmann::json::object();
  GlobalSceneManager* scenes = GlobalSceneManager::InstanceOrNull();
  // Without a GlobalSceneManager the name of the engine's active scene is reported.
  out["scene"] = scenes ? scenes->ActivePart() : engine::Engine::Instance().Scenes().ActiveScene().Name();
  nlohmann::json history = nlohmann::json::array(), active = nlohmann::json::array();
  if (UIScreenManager* screens = UIScreenManager::InstanceOrNull()) {
    // Both lists are written from last to first: A, B, C in the stack comes out as C, B, A.
    for (auto it = screens->screenStacks.rbegin(); it != screens->screenStacks.rend(); ++it) history.push_back(*it);
    for (auto it = screens->activeScreens.rbegin(); it != screens->activeScreens.rend(); ++it)
      if (AScreen* s = it->Get()) active.push_back(s->ScreenName());
  }
  out["screens"] = history;
  out["activeScreens"] = active;
  out["galleryMode"] = StateName(gallery->CurrentState());
  // null means that no artwork is current, which an empty name could not tell apart.
  out["currentSVG"] = gallery->CurrentSVG() ? nlohmann::json(gallery->CurrentSVG()->filename()) : nlohmann::json(nullptr);
  out["currentSVGChanged"] = gallery->CurrentSVGChanged();
  out["currentCategory"] = gallery->currentCategory;
  out["recentBasicArts"] = gallery->recentBasicArts.size();
  out["dailyArts"] = gallery->dailyArts.size();
  out["recentFreestyleArts"] = gallery->recentFreestyleArts.size();
  out["dataBasicFinished"] = gallery->dataBasicFinished.size();
  out["dataBasicUnfinished"] = gallery->dataBasicUnfinished.size();
  out["dataFreestyleFinished"] = gallery->dataFreestyleFinished.size();
  out["categoriesBasic"] = gallery->categoriesBasic.size();
  out["categoriesFreestyle"] = gallery->categoriesFreestyle.size();
  out["categoriesStory"] = gallery->categoriesStory.size();
  out["categoryBasicArts"] = Counts(gallery->categoryBasicArts);
  out["categoryFreestyleArts"] = Counts(gallery->categoryFreestyleArts);
  out["categoryStoryArts"] = Counts(gallery->categoryStoryArts);
  out["catchedSprite"] = gallery->catchedSprite.Count();
  out["orderToLoad"] = gallery->orderToLoad.size();
  SplashLoader* loader = gallery->SplashLoader();
  // null while there is no loader, so that this differs from a bar standing at 0; internetPanel
  // below is false in that case.
  out["splashProgress"] = loader ? nlohmann::json(loader->ShownPercent()) : nlohmann::json(nullptr);
  // The start-up loading's steps of the splash bar (nine with four latest artworks).
  out["splashSteps"] = gallery->PreloadSteps();
  out["splashMaxSteps"] = gallery->PreloadMaxSteps();
  out["savedWorksLoaded"] = gallery->SavedWorksLoaded();
  out["internetPanel"] = loader && loader->IsPanelInternetShown();
  out["catalogueSource"] = CatalogueSource::Describe();
  MyFireBase* services = MyFireBase::InstanceOrNull();
  // A missing MyFireBase also reads as "off".
  out["analytics"] = services && services->AnalyticsOn() ? "on" : "off";
  SceneSwitcher* switcher = SceneSwitcher::InstanceOrNull();
  out["fading"] = switcher && switcher->IsFading();
  out["deviceType"] = DeviceTypeName(PlatformDetect::DeviceType);
  out["itemsPerRow"] = GlobalSceneManager::GetItemCountPerRow(nullptr);
  return out.dump();
}

void SceneFlowCommands::Register() {
  engine::ScriptCommands::Register("dump-state", "dump-state FILE", DumpState);
  engine::ScriptCommands::Register("wait-for", "wait-for screen NAME|scene NAME|idle [TIMEOUT]", WaitFor);
  engine::ScriptCommands::Register("open-art", "open-art MODE INDEX", OpenArt);
}
