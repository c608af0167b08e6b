/*
 * Keeps one button's meter and flags; once done is set, Select and Unselect no longer change
 * anything.
 */
#include "app/UI/Misc/PaletteButton.h"

#include "app/Managers/SVGManager.h"

void PaletteButton::UpdateRadial(int currentFilled, int maxShapes) {
  meterShown = true;
  // 3 of 4 shapes give 0.75; a colour without shapes gives 0, avoiding a division by zero.
  fillAmount = maxShapes > 0 ? static_cast<float>(currentFilled) / static_cast<float>(maxShapes) : 0.0f;
}

void PaletteButton::Select() {
  if (done || selected) return;
  selected = true;
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->UpdateCurrentColor(colorID);
}

void PaletteButton::Unselect() {
  if (!done) selected = false;
}

void PaletteButton::SetComplete(bool isHideDelay) {
  done = true;
  ++completions;
  if (!isHideDelay) meterShown = false;  // restoring: the finished look at once
}
