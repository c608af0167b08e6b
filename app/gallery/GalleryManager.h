#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue/CategoryArts.h"
#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/GalleryMode.h"
#include "app/common/singleton/SingletonPersistent.h"
#include "app/previews/GalleryPreviews.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class Material;
class GameObject;
class Texture2D;
}  // namespace engine
class PlayerArtworkData;
class ServerApi;
class SplashLoader;

// The persistent manager of the catalogue while the game runs: the gallery mode and
// the open artwork, the category lists and per-category artwork lists of the three
// catalogues, the latest and daily lists, and the lists of the player's works. It
// sends the start-up queries, keeps what the catalogue client announces, answers the
// browse screens' questions, opens an artwork and resets one. The previews (cache,
// loading order, renders, saved-works loading) are GalleryPreviews', which the manager
// owns and feeds its state. It tells the scene flow's views, the screens and the
// services what happens through its events; it includes none of them.
class GalleryManager : public SingletonPersistent<GalleryManager> {
  // The previews come first of the members: the names below bind to their members,
  // and they are bound to the catalogue members (binding only, nothing is read).
  GalleryPreviews previews;

 public:
  // Artworks by category id (the catalogue's own class, named here as before).
  using CategoryArts = ::CategoryArts;

  GalleryManager();

  // The artwork opened last; null before the first opening. Set only by SetSVGString.
  const HDWallpaperPtr& CurrentSVG() const { return currentSVG; }
  // A shape of CurrentSVG has been filled since it was opened.
  bool CurrentSVGChanged() const { return currentSVGChanged; }
  void SetCurrentSVGChanged(bool value) { currentSVGChanged = value; }
  eState CurrentState() const { return currentState; }

  // --- Start-up and mode
  // Loads the player record, then sends the six start-up queries in their fixed order.
  void InitImages();
  void SetBasicState();
  void SetFreestyleState();
  void SetDailyState();
  void SetStoryState();
  // The Set...State call of a mode (the script commands' mode words).
  void SetState(eState state);
  // The daily mode, asked for by a push message; refreshes an active gallery screen.
  void ForceLoadDailyScreen();
  bool IsScreenState(eState state) const { return state == currentState; }
  // Ends the thumbnail work of the current view: the render stage, the loading order
  // and the thumbnail jobs waiting in the slow queue.
  void ClearOrder();

  // --- Catalogue lists
  void GetArtsByCat(const std::string& id, eState state);
  void GetArtsByCurrentCat();
  void GetLatestArts();
  // The dictionary of a catalogue; null for Daily.
  CategoryArts* GetDictArts(eState state);
  // The list of catId in that catalogue; null for Daily or an id not fetched.
  HDWallpaperList* LoadArtsByCat(eState state, const std::string& catId);
  int CountCurrentTotalArts();
  HDWallpaperPtr GetArt(int index);
  HDWallpaperPtr GetArtItem(int itemIndex, int dailyIndex);
  HDWallpaperPtr GetCurrentDailyArt() const;
  HDWallpaperPtr FindBasicArtwork(const std::string& id) const;
  // Refreshes the gallery's artwork grid when catId is the current category.
  void UpdateArtsByCategory(const std::string& catId, const HDWallpaperList& list);
  void UpdateArtsByCategory(const std::string& catId);

  // --- Artwork and progress
  // Opens an artwork: clears the loading order, makes it CurrentSVG (unchanged) and
  // fades to the coloring part. Nothing for null.
  void SetSVGString(HDWallpaperPtr svgString);
  // The progress record of wallpaper in the current mode; null when there is none or
  // it cannot be read.
  std::shared_ptr<PlayerArtworkData> GetPlayerArtworkData(const HDWallpaperPtr& wallpaper) const;
  // Deletes the work of one artwork in the current mode: its preview picture (file and
  // cache) and progress file, and its entries in the player's works; raises OnDelete.
  // The SVG source and the other mode's files stay.
  void Reset(const std::string& filename);
  // Resets every work of the current mode's files (Reset for each artwork that has a
  // progress file or a preview of them), empties the matching works lists and the
  // preview cache.
  void ResetAll();

  // ---- Previews: the thumbnail supply, off-screen progress pictures, saved works ----
  // They are GalleryPreviews' (app/previews), which the manager owns and binds to its
  // catalogue state; the members below name the previews' own under their usual names.

  GalleryPreviews& Previews() { return previews; }
  const GalleryPreviews& Previews() const { return previews; }

  static constexpr int32_t textureSize = GalleryPreviews::textureSize;
  PreviewCache& catchedSprite;
  HDWallpaperList& orderToLoad;
  // The preview stage (parent of the preview's meshes) while a picture is built.
  const engine::Ref<engine::GameObject>& imageParent;

  void LoadImageinOrder(const HDWallpaperPtr& wallpaper) { previews.LoadImageinOrder(wallpaper); }
  void LoadRecentInOrder(const HDWallpaperPtr& wallpaper) { previews.LoadRecentInOrder(wallpaper); }
  void LoadInOrder() { previews.LoadInOrder(); }
  std::shared_ptr<engine::Texture2D> GetCatchedSprite(const std::string& filename) const {
    return previews.GetCatchedSprite(filename);
  }
  void OnCreateSprite(const std::string& _fileName, std::shared_ptr<engine::Texture2D> mySprite) {
    previews.OnCreateSprite(_fileName, std::move(mySprite));
  }
  void StopLoadPngs() { previews.StopLoadPngs(); }
  void ClearPreviewOrder() { previews.ClearPreviewOrder(); }
  const std::map<std::string, PreviewRecord>& PreviewRecords() const { return previews.PreviewRecords(); }

  void ReloadCurrentImage() { previews.ReloadCurrentImage(); }
  void ReCreateImage() { previews.ReCreateImage(); }
  bool ReCreateImageFull(const HDWallpaper& svg) { return previews.ReCreateImageFull(svg); }
  void CreateImage(const HDWallpaperPtr& wallpaper, const std::string& svgString, bool reCreate) {
    previews.CreateImage(wallpaper, svgString, reCreate);
  }
  void CreateSpecialImage(const std::string& filepath, engine::GameObject* parent) {
    GalleryPreviews::CreateSpecialImage(filepath, parent);
  }

  void PreloadRecent() { previews.PreloadRecent(); }
  engine::Task LoadFinishedImages() { return previews.LoadFinishedImages(); }
  int PreloadSteps() const { return previews.PreloadSteps(); }
  int PreloadMaxSteps() const { return previews.PreloadMaxSteps(); }
  bool SavedWorksLoaded() const { return previews.SavedWorksLoaded(); }
  // Raised when a preview is ready (the previews' event).
  static inline auto& OnImageLoaded = GalleryPreviews::OnImageLoaded;
  // Raised when the discovery of the saved works begins (the previews' event).
  static inline auto& OnLoadFinishedImages = GalleryPreviews::OnLoadFinishedImages;
  // ---- end of previews ----

  // --- Members
  HDWallpaperList recentBasicArts;
  HDWallpaperList dailyArts;
  HDWallpaperList recentFreestyleArts;
  HDWallpaperList dataBasicFinished;
  HDWallpaperList dataBasicUnfinished;
  HDWallpaperList dataFreestyleFinished;
  CategoryList categoriesBasic;
  CategoryList categoriesFreestyle;
  CategoryList categoriesStory;
  CategoryArts categoryBasicArts;
  CategoryArts categoryFreestyleArts;
  CategoryArts categoryStoryArts;
  std::string currentCategory;

  // The catalogue client (set on the scene object).
  engine::Ref<ServerApi> serverApi;
  // The splash's loader, looked up in the loaded scenes when missing; null outside the
  // splash. For scripts and tests, which know the splash: the manager itself never calls
  // it (the previews tell the splash their progress through their events), so the
  // lookup is compiled where it is called, with the splash's loader class as Loader.
  template <typename Loader = ::SplashLoader>
  Loader* SplashLoader() {
    auto* loader = dynamic_cast<Loader*>(_splashLoader.Get());
    if (!loader) {
      loader = engine::Engine::Instance().Scenes().FindObjectOfType<Loader>();
      if (loader) _splashLoader = loader->GetRef();
    }
    return loader;
  }

  // Materials of the meshes that SVGUtils builds (previews, line art): solid shapes and
  // lines, and gradient fills; the run's pair of ArtworkMaterials.
  std::shared_ptr<engine::Material>& svgMat;
  std::shared_ptr<engine::Material>& svgGradientMaterial;

  // Raised by Reset with the artwork's file name.
  static inline engine::Event<const std::string&> OnDelete;
  // Raised by SetSVGString with the opened artwork's file name, before the fade to the
  // coloring part: the analytics service sends "level_start" from here.
  static inline engine::Event<const std::string&> OnArtworkOpened;
  // Raised by UpdateArtsByCategory when a new list of the current category arrives: the
  // active gallery screen shows the category panel and its new grid.
  static inline engine::Event<const std::string&, const HDWallpaperList&> OnCurrentCategoryArts;
  // Raised by ForceLoadDailyScreen once the mode is daily: the active gallery screen
  // reloads its recent panel.
  static inline engine::Event<> OnDailyScreenForced;

  // Delay of the repeated query for an empty first latest list (seconds).
  static constexpr float kLatestRetrySeconds = 5.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void Subscribe();
  void OnCategoryListFetched(const CategoryList& list);
  void OnCategoryStoryListFetched(const CategoryList& list);
  void OnCategoryFreestyleListFetched(const CategoryList& list);
  void OnCategoryArtsFetched(const std::string& catId, const HDWallpaperList& list);
  void OnCategoryFreestyleArtsFetched(const std::string& catId, const HDWallpaperList& list);
  // Keeps a category list and asks for each category's artworks (and its icon).
  void StoreCategories(CategoryList& stored, const CategoryList& list, eState state, bool withIcons);
  // The first answer for a category is added; a later one replaces the list and
  // refreshes the gallery's grid when it shows that category.
  void StoreCategoryArts(CategoryArts& dict, const std::string& catId, const HDWallpaperList& list);
  void OnCategoryStoryArtsFetched(const std::string& catId, const HDWallpaperList& list);
  void OnArtDataFetched(const HDWallpaperList& list);
  void OnFreestyleDataFetched(const HDWallpaperList& list);
  void OnDailyArtDataFetched(const HDWallpaperList& list);
  // "LastModifiedFile" = CurrentSVG's file name when it has new fills.
  void RememberLastModified();
  ServerApi* Api();

  HDWallpaperPtr currentSVG;
  bool currentSVGChanged = false;
  eState currentState = eState::Basic;
  // The splash's loader found last (SplashLoader()).
  engine::Ref<engine::Component> _splashLoader;
  std::vector<engine::Subscription> subscriptions;
  engine::Subscription pauseSubscription;
  engine::Subscription quitSubscription;
};
