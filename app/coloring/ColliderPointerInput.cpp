#include "app/coloring/ColliderPointerInput.h"

#include "app/coloring/PicturePointer.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_pointer_events.h"
#include "engine/render/camera.h"

namespace {
// The ray starts this far in front of the camera's plane (behind it, towards the
// viewer), so shapes in the camera's own plane are hit at a positive distance.
constexpr float kRayBackOff = 100.0f;
}  // namespace

engine::Ray ColliderPointerInput::ScreenRay(const engine::Camera& camera, engine::Vector2 screen) {
  engine::Vector3 origin = camera.ScreenToWorldPoint({screen.x, screen.y, -kRayBackOff});
  return engine::Ray(origin, camera.Forward());
}

void ColliderPointerInput::Update() {
  engine::Camera* camera = cam.Get() ? cam.Get() : engine::Camera::Main();
  engine::PointerSample sample;
  PicturePointer::Finger finger = PicturePointer::PrimaryFinger();
  if (camera && finger.present) {
    sample.present = true;
    sample.ray = ScreenRay(*camera, finger.position);
    sample.held = finger.held;
  }
  engine::ColliderPointerEvents::Default().Process(sample);
}

void ColliderPointerInput::OnDisable() { engine::ColliderPointerEvents::Default().Reset(); }
