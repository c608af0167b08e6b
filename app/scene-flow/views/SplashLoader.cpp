/*
 * Drives the splash along two independent paths. Events of the preview loading set and advance the
 * bar, and a connection error opens the panel, whose button starts the loading again. Meanwhile a
 * timed task shows the start screen after startScreenDelay seconds, whether or not the loading has
 * ended.
 */
#include "app/scene-flow/views/SplashLoader.h"

#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/previews/GalleryPreviews.h"
#include "app/services/MyFireBase.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

void SplashLoader::Awake() {
  if (engine::ui::Button* button = TryAgainBt.Get()) {
    // The handler is permanent, so it holds a weak reference and does nothing once the loader is
    // gone.
    engine::Ref<SplashLoader> self = GetRef<SplashLoader>();
    button->onClick.AddPermanent([self] {
      if (SplashLoader* loader = self.Get()) loader->OnTryAgain();
    });
  }
  if (engine::GameObject* panel = panelInternet.Get()) panel->SetActive(false);
}

// The bar follows the start-up loading of the previews while the splash is shown.
void SplashLoader::OnEnable() {
  internetError = MPEvents::OnInternetErrorShown.Add([this] { ActivatePanelInternet(); });
  maxProgress = GalleryPreviews::OnSplashMaxProgress.Add([this](int value) { SetMaxProgressValue(static_cast<float>(value)); });
  progressStep = GalleryPreviews::OnSplashProgress.Add([this] { SetProgressValue(); });
}

void SplashLoader::OnDisable() {
  internetError.Reset();
  maxProgress.Reset();
  progressStep.Reset();
}

void SplashLoader::Start() {
  engine::Ref<SplashLoader> self = GetRef<SplashLoader>();
  // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
  // while captures would die with the temporary lambda at the first wait.
  StartTask(
      [](engine::Ref<SplashLoader> loader, float delay) -> engine::Task {
        co_await engine::Seconds(delay);
        if (SplashLoader* l = loader.Get()) l->ShowStartScreen();
      }(self, startScreenDelay),
      "ShowStartScreen");
}

void SplashLoader::SetMaxProgressValue(float value) {
  engine::ui::Slider* bar = progress.Get();
  if (!bar) return;
  // Starts the count afresh, also for a new attempt.
  bar->minValue = 0;
  bar->maxValue = value;
  bar->SetValue(0, false);
}

void SplashLoader::SetProgressValue() {
  if (engine::GameObject* label = retrying.Get()) label->SetActive(false);
  engine::ui::Slider* bar = progress.Get();
  // Until a maximum is known there is nothing to divide by, so the step is dropped.
  if (!bar || bar->maxValue <= 0) return;
  float value = bar->Value();
  // Both ends are cut to whole percents: with a maximum of 8 and a value of 2, the label counts
  // from 25 to 37 (37.5 cut).
  int from = static_cast<int>(value / bar->maxValue * 100.0f);
  int to = static_cast<int>((value + 1) / bar->maxValue * 100.0f);
  StartTask(CountPercentage(from, to));
  bar->SetValue(value + 1, false);
}

// Adds one percent per frame. When a step is too small to reach the next whole percent, from
// equals to and the label stays as it is.
engine::Task SplashLoader::CountPercentage(int from, int to) {
  int shown = from;
  while (shown < to) {
    ++shown;
    shownPercent = shown;
    if (engine::ui::Text* text = textProgress.Get()) text->SetText(std::to_string(shown) + "%");
    co_await engine::EndOfFrame();
  }
}

void SplashLoader::ActivatePanelInternet() {
  if (engine::GameObject* label = retrying.Get()) label->SetActive(false);
  if (engine::GameObject* panel = panelInternet.Get()) {
    // Logged only when the panel opens, not for each further error while it is up.
    if (!panel->ActiveSelf()) engine::Log::Warning("[Splash] The catalogue cannot be reached; showing the no-internet panel");
    panel->SetActive(true);
  }
}

bool SplashLoader::IsPanelInternetShown() const {
  const engine::GameObject* panel = panelInternet.Get();
  return panel && panel->ActiveSelf();
}

bool SplashLoader::IsRetryingShown() const {
  const engine::GameObject* label = retrying.Get();
  return label && label->ActiveSelf();
}

void SplashLoader::OnTryAgain() {
  if (engine::GameObject* panel = panelInternet.Get()) panel->SetActive(false);
  if (engine::GameObject* label = retrying.Get()) label->SetActive(true);
  GalleryManager::Instance()->InitImages();
  if (MyFireBase* services = MyFireBase::InstanceOrNull()) services->Init();
}

void SplashLoader::ShowStartScreen() {
  // The start screen is shown before the overlay begins to fade, so the fade reveals it.
  if (UIScreenManager* screens = UIScreenManager::InstanceOrNull()) screens->Show(ScreenNames::START_SCREEN);
  if (engine::ui::Animator* a = animator.Get()) a->Play("SplashOverlayFadeOut");
}
