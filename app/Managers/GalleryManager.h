#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/API/Models/HDWallpaper.h"
#include "app/Models/PlayerArtworkData.h"
#include "app/Previews/PreviewCache.h"
#include "app/Previews/PreviewSource.h"
#include "app/Utils/Singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
class Material;
class Texture2D;
namespace vector {
struct SceneInfo;
struct SceneNode;
}  // namespace vector
}  // namespace engine
class PreviewCamera;
class ServerApi;

// The gallery mode. Basic, daily and story artworks are coloured by number and share
// an artwork's numbered-mode files; freestyle has its own.
enum class eState { Basic = 0, Freestyle = 1, Daily = 2, Story = 3 };

// The persistent manager of the catalogue state: the open artwork and the mode, the
// player's works, and the materials of the off-screen pictures. (The catalogue lists
// and the preview cache join this class with the catalogue and preview work.)
class GalleryManager : public SingletonPersistent<GalleryManager> {
 public:
  GalleryManager();

  // The artwork opened last; null before the first opening.
  const HDWallpaperPtr& CurrentSVG() const { return currentSVG; }
  // A shape of CurrentSVG has been filled since it was opened.
  bool CurrentSVGChanged() const { return currentSVGChanged; }
  void SetCurrentSVGChanged(bool value) { currentSVGChanged = value; }
  eState CurrentState() const { return currentState; }
  bool IsScreenState(eState state) const { return state == currentState; }

  void SetBasicState() { currentState = eState::Basic; }
  void SetFreestyleState() { currentState = eState::Freestyle; }
  void SetDailyState() { currentState = eState::Daily; }
  void SetStoryState() { currentState = eState::Story; }
  // Sets the mode by value (the `open` script command); the same as the Set...State call.
  void SetState(eState state);

  // Opens an artwork: CurrentSVG = svgString, CurrentSVGChanged cleared. Nothing for null.
  // The switch to the coloring part belongs to the scene flow, which calls this first.
  void SetSVGString(HDWallpaperPtr svgString);

  // Deletes the work of one artwork in the current mode: its preview picture and
  // progress file, and its entries in the lists of the player's works; raises OnDelete.
  // The SVG source and the other mode's files stay.
  void Reset(const std::string& filename);

  HDWallpaperList dataBasicFinished;
  HDWallpaperList dataBasicUnfinished;
  HDWallpaperList dataFreestyleFinished;

  // The catalogue client (set on the scene object).
  engine::Ref<ServerApi> serverApi;
  // Materials of the meshes that SVGUtils builds (previews, line art): solid shapes and
  // lines, and gradient fills. Made here by default; the scene set-up may replace them.
  std::shared_ptr<engine::Material> svgMat;
  std::shared_ptr<engine::Material> svgGradientMaterial;

  // Raised by Reset with the artwork's file name.
  static inline engine::Event<const std::string&> OnDelete;

  // ---- Previews: the thumbnail supply, off-screen progress pictures, saved works ----
  // (code in GalleryManagerPreviews.cpp)

  // The largest width and height of a cached preview, and the size of rendered ones.
  static constexpr int32_t textureSize = 256;
  // Raised for every preview that becomes available (cached or not), with the
  // artwork's file name; cells pick out their own artwork.
  static inline engine::Event<const std::string&, const std::shared_ptr<engine::Texture2D>&> OnImageLoaded;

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
  // order on.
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
  // Solid fills gather into one mesh that the caller ends with FlushStageBatch.
  void CreateShape(engine::vector::SceneNode& node, engine::GameObject* imageParent);
  void CreateShapeForSpecial(engine::vector::SceneNode& node, engine::GameObject* imageParent);
  void CreateSpecialImage(const std::string& filepath, engine::GameObject* parent);

  // The start-up loading during the splash: preview preloading, then the discovery of
  // the player's works with the splash's nine progress steps and the fade to the main part.
  engine::TaskHandle StartPreloadRecent();
  engine::Task PreloadRecent();
  engine::Task LoadFinishedImages();
  // Where each preview of this run came from (dump-previews), by cache name.
  const std::map<std::string, PreviewRecord>& PreviewRecords() const { return previewRecords; }
  // Splash progress of the start-up loading: steps taken and the bar's maximum.
  int PreloadSteps() const { return preloadSteps; }
  int PreloadMaxSteps() const { return preloadMaxSteps; }
  bool SavedWorksLoaded() const { return savedWorksLoaded; }
  // Runs once the saved works are sorted, before the fade (the analytics hook
  // "LoadFinishedImages" is sent at the start of the discovery through OnLoadFinishedImages).
  static inline engine::Event<> OnLoadFinishedImages;

  // The stage (parent of the preview's meshes) and the running shape number of a build.
  engine::Ref<engine::GameObject> imageParent;
  int32_t shapNameCount = 0;
  bool shuffledChildren = false;
  std::optional<PlayerArtworkData> playerArtworkData;
  int32_t firstFour = 4;
  // ---- end of previews ----

  // ---- TEMPORARY: catalogue lists until the catalogue state lands ----
  HDWallpaperList recentBasicArts, dailyArts, recentFreestyleArts;
  std::map<std::string, HDWallpaperList> categoryBasicArts, categoryFreestyleArts, categoryStoryArts;
  HDWallpaperPtr FindBasicArtwork(const std::string& id) const;
  std::optional<PlayerArtworkData> GetPlayerArtworkData(const HDWallpaperPtr& wallpaper) const;

 private:
  HDWallpaperPtr currentSVG;
  bool currentSVGChanged = false;
  eState currentState = eState::Basic;

  // ---- Previews (private) ----
  struct PendingBuild {
    HDWallpaperPtr wallpaper;
    std::string svgString;
    bool reCreate = false;
  };
  engine::Task LoadImageFromLocal(HDWallpaperPtr wallpaper);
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
  std::map<std::string, PreviewRecord> previewRecords;
  std::map<std::string, PreviewSource> pendingSources;
  std::deque<PendingBuild> pendingBuilds;
  bool captureRunning = false;
  std::shared_ptr<PreviewCamera> previewCamera;
  // Fill geometry of the stage waiting to become one mesh (see GalleryManagerPreviews.cpp).
  struct StageBatch;
  std::shared_ptr<StageBatch> stageBatch;
  void FlushStageBatch(engine::GameObject* imageParent);
  void BuildStage(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate, bool special);
  int preloadSteps = 0;
  int preloadMaxSteps = 0;
  bool savedWorksLoaded = false;
  // ---- end of previews (private) ----
};
