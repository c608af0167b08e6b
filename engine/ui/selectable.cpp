/*
 * Tracks pressed and hovered state from pointer events and writes a matching tint to the target
 * graphic. Each handler updates its flag and then calls ApplyTint, which works out the colour
 * afresh from all the state, so the order of events does not matter to it.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

void Selectable::SetInteractable(bool value) {
  interactable = value;
  // A press in progress is dropped, so enabling the widget again does not bring it back.
  if (!value) pressed = false;
  ApplyTint();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at the widget's own object; disabled groups have no say.
  for (GameObject* o = Object(); o; o = o->Parent())
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled() && !group->interactable)
      return false;
  return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  targetGraphic = graphic ? graphic->GetRef<Graphic>() : Ref<Graphic>();
  ApplyTint();
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return Object() ? Object()->GetComponent<Graphic>() : nullptr;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed = true;
  ApplyTint();
}

// Not guarded by IsInteractable, so a widget blocked during a press still lets go of it.
void Selectable::OnPointerUp(PointerEventData&) {
  pressed = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  hovered = false;
  ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  // Both flags are cleared so that no stale press or hover shows when the widget is enabled again.
  pressed = hovered = false;
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  // Disabled wins over everything. The pressed colour needs the pointer over the widget too, so
  // sliding off shows normal while pressed stays true, and sliding back shows it again.
  if (!IsInteractable()) g->stateTint = colors.disabled;
  else if (pressed && hovered) g->stateTint = colors.pressed;
  else if (hovered && !pressed) g->stateTint = colors.normal;
  else g->stateTint = colors.normal;
}

}  // namespace engine::ui
