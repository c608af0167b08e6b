#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider_pointer_events.h"

// The collider behind the shapes: a click that reaches it (no shape collider in front)
// tells the player that the area is empty.
class BackgroundCollider : public engine::Component, public engine::ColliderPointerHandler {
 public:
  static constexpr const char* kEmptyAreaText = "That area is empty.";

  void OnColliderPointerClick() override;
};
