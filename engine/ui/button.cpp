/*
 * Routes pointer clicks and scripted presses through one check before raising onClick.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData&) { Press(); }

bool Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Raise();
  return true;
}

}  // namespace engine::ui
