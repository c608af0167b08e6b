#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/previews/PreviewCache.h"
#include "app/previews/PreviewCatalogue.h"
#include "app/previews/PreviewSource.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {
class Component;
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

// The gallery's previews: the thumbnail supply with its bounded cache and its
// one-at-a-time loading order, the off-screen pictures of works in progress, and the
// start-up search for the player's works while the splash advances. It reads the
// catalogue through a PreviewCatalogue and files the player's works into its lists; it
// tells the rest of the game what happens through its events (a preview ready, the
// splash's progress, the saved works loaded) and knows nothing above it.
//
// Its tasks and delayed calls run on the owner component (the gallery manager), and the
// preview stage and camera are made under the owner's object: the owner keeps the
// previews as a member, so they go together.
class GalleryPreviews {
 public:
  // The largest width and height of a cached preview, and the size of rendered ones.
  static constexpr int32_t textureSize = 256;

  GalleryPreviews(engine::Component& owner, PreviewCatalogue catalogue);
  ~GalleryPreviews();
  GalleryPreviews(const GalleryPreviews&) = delete;
  GalleryPreviews& operator=(const GalleryPreviews&) = delete;

  // ---- the thumbnail supply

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
  // Destroys the stage, empties the order and stops the waiting picture jobs (the
  // preview half of the gallery's ClearOrder).
  void ClearPreviewOrder();
  // Where each preview of this run came from (dump-previews), by cache name: the last
  // kRecordLimit previews, so that a long browse of a large catalogue keeps no record
  // of every cell that left.
  static constexpr size_t kRecordLimit = 1024;
  const std::map<std::string, PreviewRecord>& PreviewRecords() const { return previewRecords; }

  // Raised when a preview is ready: the artwork's file name and the picture.
  static inline engine::Event<const std::string&, const std::shared_ptr<engine::Texture2D>&> OnImageLoaded;

  // ---- progress pictures

  // Files the artwork just left among the player's works and re-renders its preview
  // 0.1 s later (the switch to the main part asks for it).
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
  // The embedded picture of a special artwork (the SVG file at filepath) under parent.
  static void CreateSpecialImage(const std::string& filepath, engine::GameObject* parent);
  // The progress record of wallpaper in mode; null when there is none or it cannot be read.
  static std::shared_ptr<PlayerArtworkData> PlayerArtworkDataOf(const HDWallpaperPtr& wallpaper, eState mode);

  // The stage (parent of the preview's meshes) while a picture is built; null otherwise.
  const engine::Ref<engine::GameObject>& ImageParent() const { return imageParent; }

  // ---- the saved works at start-up

  // The start-up loading during the splash: preview preloading, then the discovery of
  // the player's works with the splash's nine progress steps. PreloadRecent starts the
  // task, which ends by awaiting LoadFinishedImages.
  void PreloadRecent();
  engine::Task LoadFinishedImages();
  // Splash progress of the start-up loading: steps taken and the bar's maximum.
  int PreloadSteps() const { return preloadSteps; }
  int PreloadMaxSteps() const { return preloadMaxSteps; }
  bool SavedWorksLoaded() const { return savedWorksLoaded; }

  // Raised when the discovery of the saved works begins: the analytics service sends
  // its event "LoadFinishedImages" from here.
  static inline engine::Event<> OnLoadFinishedImages;
  // The splash's progress: the bar's maximum (raised first), then one raise per step.
  // The splash loader listens while it is shown; without a splash nothing listens.
  static inline engine::Event<int> OnSplashMaxProgress;
  static inline engine::Event<> OnSplashProgress;
  // Raised once the saved works are sorted into their lists, the last thing of the
  // start-up loading: the scene flow ends the splash on it.
  static inline engine::Event<> OnSavedWorksLoaded;

 private:
  struct PendingBuild {
    HDWallpaperPtr wallpaper;
    std::string svgString;
    bool reCreate = false;
  };
  // Fill geometry of the stage waiting to become one mesh (see GalleryPreviewsPictures.cpp).
  struct StageBatch;

  engine::Task LoadImageFromLocal(HDWallpaperPtr wallpaper);
  engine::Task PreloadRecentTask();
  engine::Task SaveTextureFromCameraRender(std::string _fileName, bool reCreate);
  PreviewCamera& GetPreviewCamera();
  void SplashMaxProgress(int value);
  void SplashProgressStep();
  // Drops the head entry when it is this artwork (a load that cannot finish).
  void DropHead(const std::string& filename, const std::string& reason);
  void Record(const std::string& cacheName, const std::string& filename, PreviewSource source);
  // The source a load in progress will report (bounded as the records are).
  void SetPending(const std::string& filename, PreviewSource source);
  bool InOrder(const std::string& filename) const;
  void StartNextBuild();
  bool Freestyle() const { return catalogue.mode == eState::Freestyle; }
  std::string CacheName(const std::string& filename) const;
  // The preview file of an artwork in the current mode; empty for an unsafe name.
  std::string PreviewPath(const std::string& filename) const;
  // Hands out a cached preview: marks it used, records its source, raises OnImageLoaded.
  void ServeCached(const std::string& filename, const std::shared_ptr<engine::Texture2D>& cached);
  // LoadNonColor, the uncoloured picture's address first taken from the basic record of
  // the same id when the artwork has none.
  void LoadNonColorOrBasic(const HDWallpaperPtr& wallpaper);
  void FlushStageBatch(engine::GameObject* imageParent);
  // Takes the stage away at once (hidden now, destroyed at the end of the frame).
  static void DestroyStage(engine::Ref<engine::GameObject>& stage);
  void BuildStage(const HDWallpaperPtr& wallpaper, engine::vector::SceneInfo& sceneInfo, bool reCreate, bool special);

  // The stage and the running shape number of a build, with the progress record it
  // draws and whether the stored arrangement has been applied.
  engine::Ref<engine::GameObject> imageParent;
  int32_t shapNameCount = 0;
  bool shuffledChildren = false;
  std::shared_ptr<PlayerArtworkData> playerArtworkData;
  // The latest artworks whose previews are loaded during the splash.
  int32_t firstFour = 4;

  engine::Component& owner;
  // The owner's life: callbacks that arrive later (downloads) check it before they
  // touch the previews, which live exactly as long as their owner.
  engine::Ref<engine::Component> ownerRef;
  PreviewCatalogue catalogue;
  std::map<std::string, PreviewRecord> previewRecords;
  std::map<std::string, PreviewSource> pendingSources;
  std::deque<std::string> recordOrder, pendingOrder;  // names as they were added
  std::deque<PendingBuild> pendingBuilds;
  bool captureRunning = false;
  std::shared_ptr<PreviewCamera> previewCamera;
  std::shared_ptr<StageBatch> stageBatch;
  // The drawing and line art of the artwork drawn last, kept for its next picture.
  std::shared_ptr<KeptArtwork> kept;
  int preloadSteps = 0;
  int preloadMaxSteps = 0;
  bool savedWorksLoaded = false;
};
