#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider_pointer_events.h"

// The collider behind the shapes: a tap that reaches it (no shape collider in front)
// tells the player that the area is empty. Only a one-finger tap that began on the
// picture counts: a press that began on an interface element (a button, a popup, the
// description panel that the press closes) or that became a pinch says nothing.
class BackgroundCollider : public engine::Component, public engine::ColliderPointerHandler {
 public:
  static constexpr const char* kEmptyAreaText = "That area is empty.";

  void OnColliderPointerDown() override;
  void OnColliderPointerClick() override;

 protected:
  void Update() override;

 private:
  bool pressed = false;
  bool pressIsTap = false;
};
