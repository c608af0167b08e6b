#pragma once

#include "app/ui-kit/AScreen.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

// The first screen of the splash: the game's picture and the start button, which
// fades to the main part. The button shows once the start-up loading is done (while the
// splash's bar still counts there is nothing to start yet), or after kStartFallbackSeconds
// should the loading never end. Back quits when it is the only screen of the history.
class StartScreen : public AScreen {
 public:
  static constexpr float kStartFallbackSeconds = 8.0f;
  engine::Ref<engine::ui::Button> btnStart;
  engine::Ref<engine::ui::Image> image;

  bool StartShown() const;

  // The base show, then behind the other screens.
  void Show() override;
  void OnBack() override;
  void OnStartPress();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowStart();
  engine::Subscription loadedListener;
};
