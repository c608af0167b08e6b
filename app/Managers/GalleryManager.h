#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/API/Models/HDWallpaper.h"
#include "app/Utils/Singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

#include "app/API/Models/Category.h"

namespace engine {
class Material;
class Texture2D;
}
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

  // --- Browse-screen needs (catalogue state and previews; their full forms come with the
  // catalogue and preview work).
  void ClearOrder();
  void GetArtsByCurrentCat();
  void GetLatestArts();
  int CountCurrentTotalArts() const;
  HDWallpaperPtr GetArt(int index) const;
  HDWallpaperPtr GetArtItem(int itemIndex, int dailyIndex) const;
  HDWallpaperPtr GetCurrentDailyArt() const;
  const HDWallpaperList* LoadArtsByCat(eState state, const std::string& catId) const;
  void UpdateArtsByCategory(const std::string& catId);
  void UpdateArtsByCategory(const std::string& catId, const HDWallpaperList& list);
  void ResetAll();
  void LoadImageinOrder(const HDWallpaperPtr& wallpaper);
  void LoadRecentInOrder(const HDWallpaperPtr& wallpaper);
  std::shared_ptr<engine::Texture2D> GetCatchedSprite(const std::string& filename) const;
  HDWallpaperList recentBasicArts;
  HDWallpaperList dailyArts;
  HDWallpaperList recentFreestyleArts;
  CategoryList categoriesBasic, categoriesFreestyle, categoriesStory;
  std::map<std::string, HDWallpaperList> categoryBasicArts, categoryFreestyleArts, categoryStoryArts;
  std::string currentCategory;
  static inline engine::Event<const std::string&, const std::shared_ptr<engine::Texture2D>&> OnImageLoaded;
  // ---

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

 private:
  HDWallpaperPtr currentSVG;
  bool currentSVGChanged = false;
  eState currentState = eState::Basic;
};
