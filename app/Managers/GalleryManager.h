#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/API/Models/Category.h"
#include "app/API/Models/HDWallpaper.h"
#include "app/Utils/Singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine
class PlayerArtworkData;
class ServerApi;
class SplashLoader;

// The gallery mode. Basic, daily and story artworks are coloured by number and share
// an artwork's numbered-mode files; freestyle has its own.
enum class eState { Basic = 0, Freestyle = 1, Daily = 2, Story = 3 };

// "Basic", "Freestyle", "Daily" or "Story".
const char* StateName(eState state);

// The persistent manager of the catalogue while the game runs: the gallery mode and
// the open artwork, the category lists and per-category artwork lists of the three
// catalogues, the latest and daily lists, and the lists of the player's works. It
// sends the start-up queries, keeps what the catalogue client announces, answers the
// browse screens' questions, opens an artwork and resets one. The preview half of the
// class (cache, loading order, renders, saved-works loading) lives in its own files.
class GalleryManager : public SingletonPersistent<GalleryManager> {
 public:
  // Artworks by category id, in the order the categories were first fetched.
  class CategoryArts {
   public:
    HDWallpaperList* Find(const std::string& id);
    const HDWallpaperList* Find(const std::string& id) const;
    bool Contains(const std::string& id) const { return Find(id) != nullptr; }
    // Adds id at the end, or replaces its list where it stands.
    void Set(const std::string& id, HDWallpaperList list);
    void Clear() { entries.clear(); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

   private:
    std::vector<std::pair<std::string, HDWallpaperList>> entries;
  };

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

  // --- Preview half (own files): see the preview loading.
  // Starts the loading of the recent works' previews and of the saved works, which
  // ends the splash (GlobalSceneManager::EndStartupLoading).
  void PreloadRecent();
  // Re-renders the preview of the artwork just left (the switch to the main part).
  void ReloadCurrentImage();
  // Drops the thumbnail jobs waiting in the slow queue.
  void StopLoadPngs();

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
  // The preview cache: textures named by the artwork's file name (freestyle previews
  // by filename + "_freestyle").
  std::vector<std::shared_ptr<engine::Texture2D>> catchedSprite;
  std::string currentCategory;
  HDWallpaperList orderToLoad;

  // The catalogue client (set on the scene object).
  engine::Ref<ServerApi> serverApi;
  engine::Ref<engine::Component> _splashLoader;
  // The splash's loader, looked up in the loaded scenes when missing; null outside the splash.
  ::SplashLoader* SplashLoader();

  // Materials of the meshes that SVGUtils builds (previews, line art): solid shapes and
  // lines, and gradient fills. Made here by default; the scene set-up may replace them.
  std::shared_ptr<engine::Material> svgMat;
  std::shared_ptr<engine::Material> svgGradientMaterial;

  // Raised by Reset with the artwork's file name.
  static inline engine::Event<const std::string&> OnDelete;
  // Raised when a preview is ready: the artwork's file name and the picture.
  static inline engine::Event<const std::string&, const std::shared_ptr<engine::Texture2D>&> OnImageLoaded;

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
  std::vector<engine::Subscription> subscriptions;
  engine::Subscription pauseSubscription;
  engine::Subscription quitSubscription;
};
