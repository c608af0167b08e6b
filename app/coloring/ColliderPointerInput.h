#pragma once

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"
#include "engine/math/vector2.h"
#include "engine/physics/ray.h"

namespace engine {
class Camera;
}

// Feeds the primary pointer (finger 0, which the mouse also drives), once per frame,
// to the engine's collider pointer events as a ray from the camera through it: shapes
// hear "pointer over" (freestyle painting) and the background hears clicks.
class ColliderPointerInput : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;  // the main camera when unset

  // The ray from the camera's near side through a screen point (pixels, bottom-left).
  static engine::Ray ScreenRay(const engine::Camera& camera, engine::Vector2 screen);

 protected:
  void Update() override;
  void OnDisable() override;
};
