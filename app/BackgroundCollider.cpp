/*
 * Answers a click on the background by raising the empty-area text once for each current touch
 * that is not over the UI.
 */
#include "app/BackgroundCollider.h"

#include "app/Managers/SVGManager.h"
#include "engine/input/input.h"

void BackgroundCollider::OnColliderPointerClick() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  for (int i = 0; i < engine::Input::TouchCount(); ++i) {
    engine::Touch touch = engine::Input::GetTouch(i);
    if (!engine::Input::IsPointerOverUI(touch.fingerId)) manager->OnTapContextUsed.Raise(kEmptyAreaText);
  }
}
