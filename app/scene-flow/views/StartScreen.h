#pragma once

#include "app/ui-kit/AScreen.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

// The first screen of the splash: the game's picture and the start button, which
// fades to the main part. Back quits when it is the only screen of the history.
class StartScreen : public AScreen {
 public:
  engine::Ref<engine::ui::Button> btnStart;
  engine::Ref<engine::ui::Image> image;

  // The base show, then behind the other screens.
  void Show() override;
  void OnBack() override;
  void OnStartPress();

 protected:
  void Awake() override;
};
