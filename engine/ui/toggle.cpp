/*
 * Holds one boolean and passes it on to the active state of an optional object and to listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/core/game_object.h"

namespace engine::ui {

void Toggle::SetIsOn(bool value, bool notify) {
  // An unchanged value raises nothing, so a listener may write the same value back without
  // looping.
  if (value == isOn) return;
  isOn = value;
  UpdateCheck();
  if (notify) onValueChanged.Raise(isOn);
}

void Toggle::SetCheckGraphic(GameObject* check) {
  checkGraphic = check ? check->GetRef() : Ref<GameObject>();
  UpdateCheck();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateCheck();
}

void Toggle::UpdateCheck() {
  if (GameObject* check = checkGraphic.Get()) check->SetActive(isOn);
}

}  // namespace engine::ui
