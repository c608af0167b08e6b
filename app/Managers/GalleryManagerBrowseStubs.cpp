// Stand-ins for the catalogue and preview members the browse screens call, until the
// catalogue state and the preview cache land.
#include "app/Managers/GalleryManager.h"
#include "app/UI/Screens/GalleryScreen.h"
#include "app/UI/UIScreenManager.h"
#include "app/UI/ScreenNames.h"
#include "engine/render/texture_2d.h"

// Answers queries about the artworks the manager holds, by state, category and index, and pushes a
// category's size to the gallery screen. LoadArtsByCat is the shared lookup behind the total,
// GetArt and the category update, so these follow currentState. A lookup that finds nothing gives
// null or zero, which callers must expect.
void GalleryManager::ClearOrder() {}
void GalleryManager::GetArtsByCurrentCat() {}
void GalleryManager::GetLatestArts() {}
// Returns a pointer into the manager's own map, not a copy, so it must not outlive the category's
// entry. Null means an unknown category or a state without categories, such as Daily; a known but
// empty category gives an empty list.
const HDWallpaperList* GalleryManager::LoadArtsByCat(eState state, const std::string& catId) const {
  const std::map<std::string, HDWallpaperList>* dict = state == eState::Basic       ? &categoryBasicArts
                                                       : state == eState::Freestyle ? &categoryFreestyleArts
                                                       : state == eState::Story     ? &categoryStoryArts
                                                                                    : nullptr;
  if (!dict) return nullptr;
  auto found = dict->find(catId);
  return found == dict->end() ? nullptr : &found->second;
}
int GalleryManager::CountCurrentTotalArts() const {
  const HDWallpaperList* list = LoadArtsByCat(currentState, currentCategory);
  return list ? static_cast<int>(list->size()) : 0;
}
HDWallpaperPtr GalleryManager::GetArt(int index) const {
  const HDWallpaperList* list = LoadArtsByCat(currentState, currentCategory);
  // With three arts, indices 0 to 2 are valid and 3 gives null.
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(index)];
}
HDWallpaperPtr GalleryManager::GetArtItem(int itemIndex, int dailyIndex) const {
  const HDWallpaperList* list = currentState == eState::Daily       ? &dailyArts
                                : currentState == eState::Freestyle ? &recentFreestyleArts
                                : currentState == eState::Basic     ? &recentBasicArts
                                                                    : nullptr;
  // Only Daily adds the offset: itemIndex 2 with dailyIndex 5 reads dailyArts[7], while Basic
  // reads recentBasicArts[2].
  int i = itemIndex + (currentState == eState::Daily ? dailyIndex : 0);
  if (!list || i < 0 || static_cast<size_t>(i) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(i)];
}
HDWallpaperPtr GalleryManager::GetCurrentDailyArt() const { return dailyArts.empty() ? nullptr : dailyArts.front(); }
void GalleryManager::UpdateArtsByCategory(const std::string& catId) {
  if (currentState != eState::Basic && currentState != eState::Freestyle) return;
  // An unknown category leaves the screen untouched, whereas an empty one still goes through and
  // can set a total of 0.
  if (const HDWallpaperList* list = LoadArtsByCat(currentState, catId)) UpdateArtsByCategory(catId, *list);
}
void GalleryManager::UpdateArtsByCategory(const std::string& catId, const HDWallpaperList& list) {
  // A list for a category other than the current one must not replace the shown total.
  if (catId != currentCategory) return;
  // The cast gives null when another kind of screen, or none, is active.
  auto* screen = dynamic_cast<GalleryScreen*>(UIScreenManager::Instance()->GetActiveScreen(ScreenNames::GALLERY_SCREEN));
  if (!screen) return;
  screen->ActivateCategories();
  if (screen->Object()->ActiveInHierarchy()) screen->SetItemTotal(static_cast<int>(list.size()));
}
void GalleryManager::ResetAll() {}
// A null wallpaper or a cache miss raises no event, so listeners cannot count on one per call.
void GalleryManager::LoadImageinOrder(const HDWallpaperPtr& wallpaper) {
  if (!wallpaper) return;
  if (auto cached = GetCatchedSprite(wallpaper->filename())) OnImageLoaded.Raise(wallpaper->filename(), cached);
}
void GalleryManager::LoadRecentInOrder(const HDWallpaperPtr& wallpaper) { LoadImageinOrder(wallpaper); }
std::shared_ptr<engine::Texture2D> GalleryManager::GetCatchedSprite(const std::string&) const { return nullptr; }
