/*
 * Passes a click on to SVGManager as a hint request while enabled; SetHint hides the badge object.
 */
#include "app/coloring/views/UIHintButton.h"

#include "app/coloring/SVGManager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void UIHintButton::OnEnable() {
  if (auto* button = GetComponent<engine::ui::Button>()) clickListener = button->onClick.Add([this] { OnClick(); });
}

void UIHintButton::OnDisable() { clickListener.Reset(); }

void UIHintButton::OnClick() {
  // Counts each press, even when there is no manager to take it.
  ++presses;
  if (SVGManager* manager = SVGManager::InstanceOrNull()) manager->UseHint();
}

void UIHintButton::SetHint() {
  if (engine::GameObject* badge = content.Get()) badge->SetActive(false);
}
