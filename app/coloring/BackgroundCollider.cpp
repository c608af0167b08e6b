#include "app/coloring/BackgroundCollider.h"

#include "app/coloring/SVGManager.h"
#include "engine/input/input.h"

void BackgroundCollider::OnColliderPointerDown() {
  pressed = true;
  pressIsTap = engine::Input::TouchCount() == 1 && !engine::Input::IsPointerOverUI(engine::Input::GetTouch(0).fingerId);
}

void BackgroundCollider::Update() {
  // A second finger turns the press into a pinch, wherever the fingers are.
  if (pressed && engine::Input::TouchCount() > 1) pressIsTap = false;
}

void BackgroundCollider::OnColliderPointerClick() {
  bool tap = pressed && pressIsTap && engine::Input::TouchCount() == 1;
  pressed = pressIsTap = false;
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager || !tap) return;
  // A finished picture has nothing left to find: a tap on it is a look, not a miss (the
  // message would sit over the won state's buttons).
  const ColoringSession& session = manager->Session();
  if (!session.colorsList.empty() && session.IsComplete()) return;
  if (!engine::Input::IsPointerOverUI(engine::Input::GetTouch(0).fingerId)) SVGManager::OnTapContextUsed.Raise(kEmptyAreaText);
}
