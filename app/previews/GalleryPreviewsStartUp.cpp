// The previews' start-up loading while the splash is shown: the first latest previews,
// then the discovery of the player's works, with the splash's nine progress steps.
#include "app/previews/GalleryPreviews.h"

#include "app/catalogue/records/LatestResponse.h"
#include "app/common/MPConstants.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/component.h"
#include "engine/storage/player_prefs.h"

// ---- the saved works at start-up ----

void GalleryPreviews::PreloadRecent() { owner.StartTask(PreloadRecentTask(), "PreloadRecent"); }

engine::Task GalleryPreviews::PreloadRecentTask() {
  firstFour = 4;
  preloadSteps = 0;
  // With four or more recents the steps add up to this maximum: one just below, four in the loop,
  // then one, one and two in LoadFinishedImages, so 1 + 4 + 1 + 1 + 2 = 9. A SplashProgressStep
  // added or removed in either task needs the 5 changed with it.
  preloadMaxSteps = firstFour + 5;
  savedWorksLoaded = false;
  SplashMaxProgress(preloadMaxSteps);
  SplashProgressStep();
  co_await engine::Seconds(0.1f);
  for (int i = 0; i < firstFour && static_cast<size_t>(i) < catalogue.recentBasicArts.size(); ++i) {
    LoadImageinOrder(catalogue.recentBasicArts[static_cast<size_t>(i)]);
    SplashProgressStep();
    // The wait after each picture lets frames pass, so the splash can show the steps one by one
    // instead of all in one frame.
    co_await engine::Seconds(0.1f);
  }
  std::string lastModified = engine::PlayerPrefs::GetString(MPConstants::LastModifiedFile);
  if (HDWallpaperPtr record = HdWallpaperExtension::FindItem(catalogue.recentBasicArts, lastModified))
    ReCreateImageFull(*record);
  co_await engine::Seconds(1.0f);
  co_await LoadFinishedImages();
}

engine::Task GalleryPreviews::LoadFinishedImages() {
  // The analytics event "LoadFinishedImages" goes out through this hook.
  OnLoadFinishedImages.Raise();
  SplashProgressStep();
  co_await engine::EndOfFrame();

  // Tests the same path that is deserialized further down, so only works with a progress file on
  // disk are opened. A null record fails the test.
  auto numbered = [](const HDWallpaperPtr& record) {
    return record && SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(*record, false));
  };
  HDWallpaperList candidates;
  for (const HDWallpaperPtr& record : catalogue.recentBasicArts)
    if (numbered(record)) candidates.push_back(record);
  std::string daily = engine::PlayerPrefs::GetString(MPConstants::DailySaves);
  // An empty preference is not parsed, and a reply that gives no value adds no candidates; the
  // scan goes on with the categories.
  if (std::optional<LatestResponse> saves = daily.empty() ? std::nullopt : LatestResponse::Parse(daily))
    for (const HDWallpaperPtr& record : saves->HD_WALLPAPER)
      if (numbered(record)) candidates.push_back(record);
  // Pointers are listed so that the two maps are not copied. This pass comes last, so category
  // works follow the recents and the daily saves, an order the finished and unfinished lists keep.
  for (const auto* lists : {&catalogue.categoryBasicArts, &catalogue.categoryStoryArts})
    for (const auto& [id, list] : *lists)
      for (const HDWallpaperPtr& record : list)
        if (numbered(record)) HdWallpaperExtension::AddItem(candidates, record);
  SplashProgressStep();
  co_await engine::EndOfFrame();

  // No co_await stands between this clearing and the end of the refill, so other tasks do not see
  // the two lists half built.
  catalogue.dataBasicFinished.clear();
  catalogue.dataBasicUnfinished.clear();
  for (const HDWallpaperPtr& candidate : candidates) {
    SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad(HdWallpaperExtension::PlayerName(*candidate, false));
    // An unreadable progress file counts as no progress: the work is not listed.
    if (loaded.error != SVG::LoadError::None) continue;
    (loaded.data.isCompleted ? catalogue.dataBasicFinished : catalogue.dataBasicUnfinished).push_back(candidate);
  }
  SplashProgressStep();
  SplashProgressStep();
  co_await engine::EndOfFrame();

  // For freestyle works the file's existence is enough: it is not opened, so there is no split by
  // isCompleted.
  auto painted = [](const HDWallpaperPtr& record) {
    return record && SVG::Utils::FileExist(HdWallpaperExtension::PlayerName(*record, true));
  };
  for (const HDWallpaperPtr& record : catalogue.recentFreestyleArts)
    if (painted(record)) HdWallpaperExtension::AddItem(catalogue.dataFreestyleFinished, record);
  for (const auto& [id, list] : catalogue.categoryFreestyleArts)
    for (const HDWallpaperPtr& record : list)
      if (painted(record)) HdWallpaperExtension::AddItem(catalogue.dataFreestyleFinished, record);
  // Set before the event is raised, so a handler that reads the flag already finds it true.
  savedWorksLoaded = true;
  // The scene flow fades to the main part on this.
  OnSavedWorksLoaded.Raise();
}

// ---- the splash ----

void GalleryPreviews::SplashMaxProgress(int value) {
  preloadMaxSteps = value;
  OnSplashMaxProgress.Raise(value);
}

void GalleryPreviews::SplashProgressStep() {
  ++preloadSteps;
  OnSplashProgress.Raise();
}
