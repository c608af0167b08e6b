#include "app/gallery/GalleryManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "app/artwork/ArtworkMaterials.h"
#include "app/catalogue/MPEvents.h"
#include "app/catalogue/ServerApi.h"
#include "app/common/MPConstants.h"
#include "app/common/SceneNames.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/PlayerData.h"
#include "app/persistence/Utils.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "engine/core/application_events.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/culture.h"
#include "engine/storage/player_prefs.h"

namespace {

// Deleting a picture that does not exist is not an error; an empty path is an unsafe
// name that HdWallpaperExtension already refused with a log line.
void RemovePicture(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove(path, error);
}

// The local calendar day of a moment, as one comparable number (yyyymmdd).
int LocalDay(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The day's release moment: the record's own date at 18:00:00, written in the device
// culture's default date-and-time form (which the record's date reader takes back).
std::string ReleaseText(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  local.tm_hour = 18;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  return engine::Culture::Current().FormatDateTime(std::chrono::system_clock::from_time_t(std::mktime(&local)));
}

HDWallpaperPtr At(const HDWallpaperList& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

}  // namespace

// --- Life

// The previews are bound to the catalogue members, which they read only once the manager
// is made; the previews' members and the materials are named under their usual names.
GalleryManager::GalleryManager()
    : previews(*this, PreviewCatalogue{currentState, currentSVG, recentBasicArts, dailyArts, recentFreestyleArts,
                                       categoryBasicArts, categoryFreestyleArts, categoryStoryArts, dataBasicFinished,
                                       dataBasicUnfinished, dataFreestyleFinished, serverApi}),
      catchedSprite(previews.catchedSprite),
      orderToLoad(previews.orderToLoad),
      imageParent(previews.ImageParent()),
      svgMat(ArtworkMaterials::Shared().svgMat),
      svgGradientMaterial(ArtworkMaterials::Shared().svgGradientMaterial) {}

void GalleryManager::Awake() {
  SingletonPersistent<GalleryManager>::Awake();
  if (IsDuplicate()) return;
  // Pausing, resuming and quitting remember the open artwork when it has new fills.
  pauseSubscription = engine::ApplicationEvents::OnApplicationPause.Add([this](bool) { RememberLastModified(); });
  quitSubscription = engine::ApplicationEvents::OnApplicationQuit.Add([this] { RememberLastModified(); });
}

void GalleryManager::OnEnable() { Subscribe(); }

void GalleryManager::Start() {
  // The start-up, in the splash scene: after every object of the scene is awake, so
  // the catalogue client is ready.
  if (engine::Engine::Instance().Scenes().ActiveScene().Name() == SceneNames::SPLASH) InitImages();
}

void GalleryManager::OnDisable() { subscriptions.clear(); }

void GalleryManager::Subscribe() {
  subscriptions.clear();
  subscriptions.push_back(MPEvents::OnCategoryListFetched.Add([this](const CategoryList& l) { OnCategoryListFetched(l); }));
  subscriptions.push_back(
      MPEvents::OnCategoryFreestyleListFetched.Add([this](const CategoryList& l) { OnCategoryFreestyleListFetched(l); }));
  subscriptions.push_back(MPEvents::OnDailyDataFetched.Add([this](const HDWallpaperList& l) { OnDailyArtDataFetched(l); }));
  subscriptions.push_back(
      MPEvents::OnCategoryStoryListFetched.Add([this](const CategoryList& l) { OnCategoryStoryListFetched(l); }));
  subscriptions.push_back(MPEvents::OnCategoryArtsFetched.Add(
      [this](const std::string& id, const HDWallpaperList& l) { OnCategoryArtsFetched(id, l); }));
  subscriptions.push_back(MPEvents::OnCategoryFreestyleArtsFetched.Add(
      [this](const std::string& id, const HDWallpaperList& l) { OnCategoryFreestyleArtsFetched(id, l); }));
  subscriptions.push_back(MPEvents::OnCategoryStoryleArtsFetched.Add(
      [this](const std::string& id, const HDWallpaperList& l) { OnCategoryStoryArtsFetched(id, l); }));
  subscriptions.push_back(MPEvents::OnArtDataFetched.Add([this](const HDWallpaperList& l) { OnArtDataFetched(l); }));
  subscriptions.push_back(
      MPEvents::OnFreestyleDataFetched.Add([this](const HDWallpaperList& l) { OnFreestyleDataFetched(l); }));
  // The switch to the main part: the artwork just left is filed and drawn again.
  subscriptions.push_back(GlobalSceneManager::OnMainPartShown.Add([this] { ReloadCurrentImage(); }));
}

ServerApi* GalleryManager::Api() {
  ServerApi* api = serverApi.Get();
  if (!api) engine::Log::Warning("[Gallery] No catalogue client; the catalogue query is not sent");
  return api;
}

// --- Start-up and mode

void GalleryManager::InitImages() {
  PlayerData::LoadPlayerData();
  ServerApi* api = Api();
  if (!api) return;
  api->GetCategoriesBasic();
  api->GetCategoriesStory();
  api->GetCategoriesFreestyle();
  api->GetBasicLatestArts(0);
  api->GetDailyArts();
  api->GetFreestyleLatestArts();
}

void GalleryManager::SetBasicState() { SetState(eState::Basic); }
void GalleryManager::SetFreestyleState() { SetState(eState::Freestyle); }
void GalleryManager::SetDailyState() { SetState(eState::Daily); }
void GalleryManager::SetStoryState() { SetState(eState::Story); }

// Every mode change empties the preview loading order first.
void GalleryManager::SetState(eState state) {
  ClearOrder();
  currentState = state;
}

void GalleryManager::ForceLoadDailyScreen() {
  SetState(eState::Daily);
  OnDailyScreenForced.Raise();
}

void GalleryManager::ClearOrder() { previews.ClearPreviewOrder(); }

// --- Catalogue lists

void GalleryManager::GetArtsByCat(const std::string& id, eState state) {
  if (state == eState::Daily) return;
  ClearOrder();
  ServerApi* api = Api();
  if (!api) return;
  if (state == eState::Basic) api->GetBasicArtsByCategory(id);
  else if (state == eState::Freestyle) api->GetFreestyleArtsByCategory(id);
  else api->GetStoryArtsByCategory(id);
}

void GalleryManager::GetArtsByCurrentCat() { GetArtsByCat(currentCategory, currentState); }

void GalleryManager::GetLatestArts() {
  ClearOrder();
  if (ServerApi* api = Api()) api->GetBasicLatestArts(0);
}

GalleryManager::CategoryArts* GalleryManager::GetDictArts(eState state) {
  switch (state) {
    case eState::Basic: return &categoryBasicArts;
    case eState::Freestyle: return &categoryFreestyleArts;
    case eState::Story: return &categoryStoryArts;
    case eState::Daily: return nullptr;
  }
  return nullptr;
}

HDWallpaperList* GalleryManager::LoadArtsByCat(eState state, const std::string& catId) {
  CategoryArts* dict = GetDictArts(state);
  return dict ? dict->Find(catId) : nullptr;
}

int GalleryManager::CountCurrentTotalArts() {
  HDWallpaperList* list = LoadArtsByCat(currentState, currentCategory);
  return list ? static_cast<int>(list->size()) : 0;
}

HDWallpaperPtr GalleryManager::GetArt(int index) {
  HDWallpaperList* list = LoadArtsByCat(currentState, currentCategory);
  return list ? At(*list, index) : nullptr;
}

HDWallpaperPtr GalleryManager::GetArtItem(int itemIndex, int dailyIndex) {
  switch (currentState) {
    case eState::Daily: return At(dailyArts, itemIndex + dailyIndex);
    case eState::Freestyle: return At(recentFreestyleArts, itemIndex);
    case eState::Basic: return At(recentBasicArts, itemIndex);
    case eState::Story: return nullptr;
  }
  return nullptr;
}

HDWallpaperPtr GalleryManager::GetCurrentDailyArt() const { return dailyArts.empty() ? nullptr : dailyArts.front(); }

HDWallpaperPtr GalleryManager::FindBasicArtwork(const std::string& id) const { return categoryBasicArts.FindById(id); }

void GalleryManager::UpdateArtsByCategory(const std::string& catId, const HDWallpaperList& list) {
  if (catId != currentCategory) return;
  // The gallery screen shown, if any, takes its category panel and its new grid.
  OnCurrentCategoryArts.Raise(catId, list);
}

void GalleryManager::UpdateArtsByCategory(const std::string& catId) {
  if (currentState != eState::Basic && currentState != eState::Freestyle) return;
  if (HDWallpaperList* list = LoadArtsByCat(currentState, catId)) UpdateArtsByCategory(catId, *list);
}

// --- Handlers of the catalogue events

void GalleryManager::StoreCategories(CategoryList& stored, const CategoryList& list, eState state, bool withIcons) {
  stored = list;
  ServerApi* api = serverApi.Get();
  for (const CategoryPtr& category : list) {
    if (!category) continue;
    GetArtsByCat(category->cid, state);
    if (withIcons && api) api->LoadCategoryImage(category);
  }
}

void GalleryManager::OnCategoryListFetched(const CategoryList& list) {
  StoreCategories(categoriesBasic, list, eState::Basic, true);
}

void GalleryManager::OnCategoryStoryListFetched(const CategoryList& list) {
  StoreCategories(categoriesStory, list, eState::Story, true);
}

// Freestyle categories get no icon.
void GalleryManager::OnCategoryFreestyleListFetched(const CategoryList& list) {
  StoreCategories(categoriesFreestyle, list, eState::Freestyle, false);
}

void GalleryManager::StoreCategoryArts(CategoryArts& dict, const std::string& catId, const HDWallpaperList& list) {
  HDWallpaperList* stored = dict.Find(catId);
  if (!stored) {
    dict.Set(catId, list);
    return;
  }
  if (stored == &list) return;
  *stored = list;
  UpdateArtsByCategory(catId, *stored);
}

void GalleryManager::OnCategoryArtsFetched(const std::string& catId, const HDWallpaperList& list) {
  StoreCategoryArts(categoryBasicArts, catId, list);
}

void GalleryManager::OnCategoryFreestyleArtsFetched(const std::string& catId, const HDWallpaperList& list) {
  StoreCategoryArts(categoryFreestyleArts, catId, list);
}

void GalleryManager::OnCategoryStoryArtsFetched(const std::string& catId, const HDWallpaperList& list) {
  HDWallpaperList sorted = list;
  std::stable_sort(sorted.begin(), sorted.end(), [](const HDWallpaperPtr& a, const HDWallpaperPtr& b) {
    return (a ? a->image_order : 0) < (b ? b->image_order : 0);
  });
  categoryStoryArts.Set(catId, std::move(sorted));
}

void GalleryManager::OnArtDataFetched(const HDWallpaperList& list) {
  if (!recentBasicArts.empty()) {
    recentBasicArts = list;
    return;
  }
  if (list.empty()) {
    // Asked again after a wait, as often as the answer comes back empty. The wait is the
    // manager's own: without a connection the request service fails a delayed request
    // at once, and the stored (empty) answer would ask again within the same call.
    if (!IsInvoking("RetryLatest"))
      Invoke("RetryLatest", kLatestRetrySeconds, [this] {
        if (ServerApi* api = Api()) api->GetBasicLatestArts(0);
      });
    return;
  }
  recentBasicArts = list;
  PreloadRecent();
}

void GalleryManager::OnFreestyleDataFetched(const HDWallpaperList& list) { recentFreestyleArts = list; }

void GalleryManager::OnDailyArtDataFetched(const HDWallpaperList& list) {
  if (list.empty()) return;
  struct Dated {
    HDWallpaperPtr art;
    int day;
  };
  std::vector<Dated> dated;
  dated.reserve(list.size());
  for (const HDWallpaperPtr& art : list) dated.push_back({art, art ? LocalDay(art->GetDate()) : 0});
  std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.day > b.day; });
  dailyArts.clear();
  for (Dated& d : dated) dailyArts.push_back(std::move(d.art));
  // The first entry is released at 18:00 of its day. The record is shared with the
  // announcement, as the lists share their records.
  if (HDWallpaperPtr& first = dailyArts.front()) first->image_date = ReleaseText(first->GetDate());
}

// --- Artwork and progress

void GalleryManager::SetSVGString(HDWallpaperPtr svgString) {
  if (!svgString) return;
  ClearOrder();
  currentSVG = std::move(svgString);
  currentSVGChanged = false;
  OnArtworkOpened.Raise(currentSVG->filename());
  SceneSwitcher::Create()->FadeOutToScene(SceneNames::COLORING);
}

std::shared_ptr<PlayerArtworkData> GalleryManager::GetPlayerArtworkData(const HDWallpaperPtr& wallpaper) const {
  return GalleryPreviews::PlayerArtworkDataOf(wallpaper, currentState);
}

void GalleryManager::Reset(const std::string& filename) {
  if (currentState == eState::Freestyle) {
    catchedSprite.Remove(HdWallpaperExtension::FreestyleName(filename, false));
    RemovePicture(HdWallpaperExtension::FreestyleLocalPath(filename, true));
    SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(filename, true));
    HdWallpaperExtension::RemoveItem(dataFreestyleFinished, filename);
  } else {
    catchedSprite.Remove(filename);
    RemovePicture(HdWallpaperExtension::LocalPath(filename, true));
    SVG::Utils::DeleteSave(HdWallpaperExtension::PlayerName(filename, false));
    HdWallpaperExtension::RemoveItem(dataBasicFinished, filename);
    HdWallpaperExtension::RemoveItem(dataBasicUnfinished, filename);
  }
  if (OnDelete.HasListeners()) OnDelete.Raise(filename);
}

void GalleryManager::ResetAll() {
  // Every artwork with a progress file of the current mode, found in the data folder
  // (the works lists hold only the works the catalogue told about), and every listed
  // work of the mode. Reset removes the progress file and the preview of each.
  bool freestyle = currentState == eState::Freestyle;
  const std::string freestyleSuffix = "_freestyle.tpx";
  std::vector<std::string> names;
  auto addName = [&](const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(HdWallpaperExtension::DataPath(), error)) {
    if (!entry.is_regular_file(error)) continue;
    std::string file = entry.path().filename().string();
    bool isFreestyleFile = file.ends_with(freestyleSuffix);
    if (freestyle && isFreestyleFile) addName(file.substr(0, file.size() - freestyleSuffix.size()));
    else if (!freestyle && !isFreestyleFile && file.ends_with(".tpx") && file.size() > 4)
      addName(file.substr(0, file.size() - 4));
  }
  for (const HDWallpaperPtr& art : freestyle ? dataFreestyleFinished : dataBasicFinished)
    if (art) addName(art->filename());
  if (!freestyle)
    for (const HDWallpaperPtr& art : dataBasicUnfinished)
      if (art) addName(art->filename());
  engine::Log::Info("[Gallery] Resetting " + std::to_string(names.size()) + " artworks (" +
                    StateName(currentState) + " mode)");
  for (const std::string& name : names)
    if (HdWallpaperExtension::IsSafeFileName(name)) Reset(name);
  if (freestyle) dataFreestyleFinished.clear();
  else {
    dataBasicFinished.clear();
    dataBasicUnfinished.clear();
  }
  catchedSprite.Clear();
}

void GalleryManager::RememberLastModified() {
  if (!currentSVG || !currentSVGChanged) return;
  engine::PlayerPrefs::SetString(std::string(MPConstants::LastModifiedFile), currentSVG->filename());
}
