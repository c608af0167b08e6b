/*
 * Asks the catalogue server for its lists and opens artworks from the latest one, by script
 * command or at start-up. Answers come back through events rather than return values, so each path
 * subscribes first, sends its requests, then polls once per frame until the list is marked as
 * arrived or time runs out. An artwork picked from the list goes to the gallery, and the shared
 * wait of the coloring commands tells when it has loaded. The start-up path differs in that
 * failures are logged and lead to a local file.
 */
#include "app/automation/CatalogueCommands.h"

#include <memory>

#include "app/catalogue/MPEvents.h"
#include "app/catalogue/ServerApi.h"
#include "app/automation/ColoringCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/scene-flow/views/NetworkObjects.h"
#include "engine/automation/script_commands.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

constexpr float kAnswerSeconds = 30.0f;  // beyond the request service's own time-out
constexpr float kLoadSeconds = 60.0f;

// The latest list as announced by the catalogue client.
struct LatestList {
  HDWallpaperList items;
  bool arrived = false;
  engine::Subscription subscription;
};

std::shared_ptr<LatestList> ListenForLatest() {
  auto list = std::make_shared<LatestList>();
  // The handler holds the list weakly because the list owns the subscription; a strong capture
  // would let the two keep each other alive after the command has ended.
  std::weak_ptr<LatestList> weak = list;
  list->subscription = MPEvents::OnArtDataFetched.Add([weak](const HDWallpaperList& items) {
    if (auto l = weak.lock()) {
      l->items = items;
      l->arrived = true;
    }
  });
  return list;
}

ServerApi* Api() {
  // The network objects are created first because the gallery's serverApi reference is read right
  // after.
  NetworkObjects::Create();
  return GalleryManager::Instance()->serverApi.Get();
}

// Opens the record and waits for the load to end; returns an error text, empty on success.
engine::Task OpenRecord(HDWallpaperPtr record, std::string* error) {
  GalleryManager* gallery = GalleryManager::Instance();
  // The mode is set before the artwork is handed over. The error pointer refers to a local of the
  // awaiting task, which stays alive while suspended here.
  gallery->SetBasicState();
  gallery->SetSVGString(record);
  co_await ColoringCommands::WaitForLoad(record->filename(), error, kLoadSeconds);
}

// Waits for the latest list; an empty result when none arrives in time.
engine::Task FetchLatest(std::shared_ptr<LatestList> list, float limit) {
  double start = engine::Time::UnscaledTimeSinceStart();
  while (!list->arrived && engine::Time::UnscaledTimeSinceStart() - start < limit) co_await engine::NextFrame();
}

engine::Task Catalogue(engine::ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  ServerApi* api = Api();
  auto latest = ListenForLatest();
  size_t categories = 0, daily = 0;
  // Both handlers write to locals of this coroutine, which outlive each co_await. The
  // subscriptions are declared after the counters and so are destroyed before them.
  auto countCategories = MPEvents::OnCategoryListFetched.Add([&](const CategoryList& c) { categories = c.size(); });
  auto countDaily = MPEvents::OnDailyDataFetched.Add([&](const HDWallpaperList& d) { daily = d.size(); });
  // The order the gallery sends them in at start-up.
  api->GetCategoriesBasic();
  api->GetCategoriesStory();
  api->GetCategoriesFreestyle();
  api->GetBasicLatestArts();
  api->GetDailyArts();
  api->GetFreestyleLatestArts();
  co_await FetchLatest(latest, kAnswerSeconds);
  // Only the latest list is waited for; a category or daily answer that needs more than these 30
  // frames is reported as 0.
  for (int i = 0; i < 30; ++i) co_await engine::NextFrame();  // the other answers come in as well
  if (!latest->arrived) {
    call.Fail("the catalogue sent no latest artworks");
    co_return;
  }
  engine::Log::Info("[Catalogue] " + std::to_string(categories) + " categories, " +
                    std::to_string(latest->items.size()) + " latest artworks, " + std::to_string(daily) +
                    " daily artworks");
}

engine::Task OpenLatest(engine::ScriptCall call) {
  long long index = 0;
  if (!call.ArgCount(1, 1) || !call.Int(0, index)) co_return;
  auto latest = ListenForLatest();
  Api()->GetBasicLatestArts();
  co_await FetchLatest(latest, kAnswerSeconds);
  if (!latest->arrived) {
    call.Fail("the catalogue sent no latest artworks");
    co_return;
  }
  // Compared as signed 64-bit values, so a negative index is refused rather than wrapping to a
  // huge one. A list of 5 accepts 0 to 4.
  if (index < 0 || index >= static_cast<long long>(latest->items.size())) {
    call.Fail("the latest list has " + std::to_string(latest->items.size()) + " artworks; no index " +
              std::to_string(index));
    co_return;
  }
  std::string error;
  co_await OpenRecord(latest->items[static_cast<size_t>(index)], &error);
  if (!error.empty()) call.Fail(error);
}

// Runs the start-up opening on a persistent object, so it survives the scene changes
// the opening makes.
class StartupOpener : public engine::Component {
 public:
  int index = 0;
  std::string fallbackPath;

 protected:
  // Run reads index and fallbackPath, which OpenLatestAtStart assigns only after AddComponent has
  // returned, so the work begins here and not in a constructor.
  void Start() override { StartTask(Run(), "open-latest"); }

 private:
  engine::Task Run() {
    auto latest = ListenForLatest();
    Api()->GetBasicLatestArts();
    // A shorter limit than the script commands use, since the fallback waits behind it.
    co_await FetchLatest(latest, 10.0f);
    if (latest->arrived && index < static_cast<int>(latest->items.size())) {
      std::string error;
      co_await OpenRecord(latest->items[static_cast<size_t>(index)], &error);
      // Success ends the task here; a missing answer, a short list and a failed load all go on to
      // the fallback.
      if (error.empty()) co_return;
      engine::Log::Warning("[Catalogue] " + error);
    } else {
      engine::Log::Warning("[Catalogue] No artwork from the catalogue; opening the bundled one");
    }
    if (!fallbackPath.empty()) ColoringCommands::OpenAtStart(fallbackPath);
  }
};

}  // namespace

void CatalogueCommands::Register() {
  engine::ScriptCommands::Register("catalogue", "catalogue", Catalogue);
  engine::ScriptCommands::Register("open-latest", "open-latest INDEX", OpenLatest);
}

void CatalogueCommands::OpenLatestAtStart(int index, std::string fallbackPath) {
  engine::GameObject* object = engine::GameObject::Create("StartupOpener");
  engine::Engine::Instance().Scenes().DontDestroyOnLoad(object);
  auto* opener = object->AddComponent<StartupOpener>();
  opener->index = index;
  opener->fallbackPath = std::move(fallbackPath);
}
