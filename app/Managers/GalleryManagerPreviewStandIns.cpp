// Stand-ins of the preview half of GalleryManager until the preview loading lands in
// its own files (which replace this one): the start-up loading only drives the
// splash's nine progress steps with their waits and ends the splash.
#include "app/API/HttpRequestService.h"
#include "app/Managers/GalleryManager.h"
#include "app/Managers/GlobalSceneManager.h"
#include "app/UI/Misc/SplashLoader.h"
#include "engine/core/task.h"

namespace {

engine::Task StartupLoading(engine::Ref<GalleryManager> self) {
  constexpr int firstFour = 4;
  auto step = [&self] {
    if (GalleryManager* gallery = self.Get())
      if (::SplashLoader* loader = gallery->SplashLoader()) loader->SetProgressValue();
  };
  if (GalleryManager* gallery = self.Get())
    if (::SplashLoader* loader = gallery->SplashLoader()) loader->SetMaxProgressValue(firstFour + 5);
  step();
  co_await engine::Seconds(0.1f);
  for (int i = 0; i < firstFour; ++i) {
    GalleryManager* gallery = self.Get();
    if (!gallery || static_cast<size_t>(i) >= gallery->recentBasicArts.size()) break;
    step();
    co_await engine::Seconds(0.1f);
  }
  co_await engine::Seconds(1.0f);
  step();
  co_await engine::EndOfFrame();
  step();
  co_await engine::EndOfFrame();
  step();
  step();
  co_await engine::EndOfFrame();
  GlobalSceneManager::Instance()->EndStartupLoading();
}

}  // namespace

void GalleryManager::PreloadRecent() { StartTask(StartupLoading(GetRef<GalleryManager>()), "PreloadRecent"); }

void GalleryManager::ReloadCurrentImage() {}

void GalleryManager::StopLoadPngs() { HttpRequestService::ClearQueues(); }
