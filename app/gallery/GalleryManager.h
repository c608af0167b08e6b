#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "app/previews/PreviewCache.h"
#include "app/previews/PreviewSource.h"
#include "app/common/singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class Material;
class GameObject;
class Texture2D;
namespace vector {
struct SceneInfo;
struct SceneNode;
}  // namespace vector
}  // namespace engine
class PreviewCamera;
class KeptArtwork;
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

  // ---- Previews: the thumbnail supply, off-screen progress pictures, saved works ----
  // (code in GalleryManagerPreviews.cpp)

  // The largest width and height of a cached preview, and the size of rendered ones.
  static constexpr int32_t textureSize = 256;

  // The preview cache (bounded; see PreviewCache) and the loading order: entry 0 is
  // being loaded, the others wait in the order of their requests.
  PreviewCache catchedSprite;
  HDWallpaperList orderToLoad;

  // Delivers the cached preview at once, else queues the artwork (once per record).
  void LoadImageinOrder(const HDWallpaperPtr& wallpaper);
  // Queues the artwork without looking at the cache first.
  void LoadRecentInOrder(const HDWallpaperPtr& wallpaper);
  // Ends the head entry and starts the next.
  void LoadInOrder();
  // The cached preview of the artwork in the current mode, or null.
  std::shared_ptr<engine::Texture2D> GetCatchedSprite(const std::string& filename) const;
  // Caches (when at most textureSize square) and announces a preview, then moves the
  // order on when it is the head entry's.
  void OnCreateSprite(const std::string& _fileName, std::shared_ptr<engine::Texture2D> mySprite);
  void LoadLocalTexture(const std::string& path, const HDWallpaperPtr& wallpaper);
  void LoadNonColor(const HDWallpaperPtr& wallpaper);
  void LoadPng(const HDWallpaperPtr& wallpaper);
  void CreateImageFromUrl(const HDWallpaperPtr& wallpaper);
  void LoadImageFromSvg(const HDWallpaperPtr& wallpaper) { CreateImageFromUrl(wallpaper); }
  // Drops the picture jobs waiting in the slow queue.
  void StopLoadPngs();
  // The preview half of ClearOrder: destroys the stage, empties the order, stops the
  // waiting picture jobs.
  void ClearPreviewOrder();
  // Removes one cached preview (Reset).
  void RemoveCatchedSprite(const std::string& cacheName) { catchedSprite.Remove(cacheName); }

  // Files the artwork just left among the player's works and re-renders its preview
  // 0.1 s later (the switch to the main part calls it).
  void ReloadCurrentImage();
  void ReCreateImage();
  // Re-renders the artwork with svg's file name from its stored SVG source; false when
  // there is no stored source or no catalogue record of that name.
  bool ReCreateImageFull(const HDWallpaper& svg);
  // Parses the SVG text and builds the preview with the artwork's progress.
  void CreateImage(const HDWallpaperPtr& wallpaper, const std::string& svgString, bool reCreate);
  void CreateByParts(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate);
  void CreateByPartsForSpecial(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate);
  // Solid fills gather into one mesh that the caller ends with FlushStageBatch; the
  // filled shapes are those of the progress record indexed when the stage build began.
  void CreateShape(engine::vector::SceneNode& node, engine::GameObject* imageParent);
  void CreateShapeForSpecial(engine::vector::SceneNode& node, engine::GameObject* imageParent);
  void CreateSpecialImage(const std::string& filepath, engine::GameObject* parent);

  // The start-up loading during the splash: preview preloading, then the discovery of
  // the player's works with the splash's nine progress steps and the fade to the main part.
  // PreloadRecent starts the task, which ends by awaiting LoadFinishedImages.
  void PreloadRecent();
  engine::Task LoadFinishedImages();
  // Where each preview of this run came from (dump-previews), by cache name.
  const std::map<std::string, PreviewRecord>& PreviewRecords() const { return previewRecords; }
  // Splash progress of the start-up loading: steps taken and the bar's maximum.
  int PreloadSteps() const { return preloadSteps; }
  int PreloadMaxSteps() const { return preloadMaxSteps; }
  bool SavedWorksLoaded() const { return savedWorksLoaded; }
  // Raised when the discovery of the saved works begins: the analytics service sends
  // its event "LoadFinishedImages" from here.
  static inline engine::Event<> OnLoadFinishedImages;

  // The stage (parent of the preview's meshes) and the running shape number of a build.
  engine::Ref<engine::GameObject> imageParent;
  int32_t shapNameCount = 0;
  bool shuffledChildren = false;
  std::shared_ptr<PlayerArtworkData> playerArtworkData;
  int32_t firstFour = 4;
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

  // ---- Previews (private) ----
  struct PendingBuild {
    HDWallpaperPtr wallpaper;
    std::string svgString;
    bool reCreate = false;
  };
  engine::Task LoadImageFromLocal(HDWallpaperPtr wallpaper);
  engine::Task PreloadRecentTask();
  engine::Task SaveTextureFromCameraRender(std::string _fileName, bool reCreate);
  PreviewCamera& GetPreviewCamera();
  // The splash loader's progress (when a splash is shown) and the switch to the main part.
  void SplashMaxProgress(int value);
  void SplashProgressStep();
  void FadeToMain();
  // Drops the head entry when it is this artwork (a load that cannot finish).
  void DropHead(const std::string& filename, const std::string& reason);
  void Record(const std::string& cacheName, const std::string& filename, PreviewSource source);
  bool InOrder(const std::string& filename) const;
  void StartNextBuild();
  std::string CacheName(const std::string& filename) const;
  // The preview file of an artwork in the current mode; empty for an unsafe name.
  std::string PreviewPath(const std::string& filename) const;
  // Hands out a cached preview: marks it used, records its source, raises OnImageLoaded.
  void ServeCached(const std::string& filename, const std::shared_ptr<engine::Texture2D>& cached);
  // LoadNonColor, the uncoloured picture's address first taken from the basic record of
  // the same id when the artwork has none.
  void LoadNonColorOrBasic(const HDWallpaperPtr& wallpaper);
  std::map<std::string, PreviewRecord> previewRecords;
  std::map<std::string, PreviewSource> pendingSources;
  std::deque<PendingBuild> pendingBuilds;
  bool captureRunning = false;
  std::shared_ptr<PreviewCamera> previewCamera;
  // Fill geometry of the stage waiting to become one mesh (see GalleryManagerPreviews.cpp).
  struct StageBatch;
  std::shared_ptr<StageBatch> stageBatch;
  void FlushStageBatch(engine::GameObject* imageParent);
  // The drawing and line art of the artwork drawn last, kept for its next picture.
  std::shared_ptr<KeptArtwork> kept;
  void BuildStage(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate, bool special);
  int preloadSteps = 0;
  int preloadMaxSteps = 0;
  bool savedWorksLoaded = false;
  // ---- end of previews (private) ----
};
