#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Animator;
class Button;
class Slider;
class Text;
}  // namespace engine::ui

// The splash's progress bar with its percentage, and the no-internet panel with its
// try-again button (shown when the catalogue client raises MPEvents::OnInternetErrorShown). The start-up loading sets the bar's maximum and advances it one
// step at a time; the percentage counts up to each step's share frame by frame.
// Built by the template "Prefabs/UI/Splash".
class SplashLoader : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> progress;
  engine::Ref<engine::GameObject> panelInternet;
  engine::Ref<engine::ui::Button> TryAgainBt;
  engine::Ref<engine::ui::Text> textProgress;
  // "Trying again…" over the bar from a try-again until the loading answers (a step of
  // the bar, or the panel again), so the press visibly does something.
  engine::Ref<engine::GameObject> retrying;
  // Plays "SplashOverlayFadeOut" when the start screen is shown.
  engine::Ref<engine::ui::Animator> animator;
  // Seconds after the splash appears until the start screen is shown.
  float startScreenDelay = 0.6f;

  // The bar to 0 and its maximum to value.
  void SetMaxProgressValue(float value);
  // One step: counts the percentage up to the next step's share, then the bar grows by one.
  void SetProgressValue();
  void ActivatePanelInternet();
  // Hides the panel and sends the start-up queries again.
  void OnTryAgain();
  void ShowStartScreen();

  // The number the percentage shows.
  int ShownPercent() const { return shownPercent; }
  bool IsPanelInternetShown() const;
  bool IsRetryingShown() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Subscription internetError;
  engine::Subscription maxProgress;
  engine::Subscription progressStep;
  engine::Task CountPercentage(int from, int to);
  int shownPercent = 0;
};
