// Pointer events on colliders: a pointer sampled once per frame becomes enter, over,
// exit, down, up and click events on the nearest collider under it, sent to the
// components of that collider's object that implement ColliderPointerHandler.
#pragma once

#include "engine/core/weak_ref.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"

namespace engine {

class MeshCollider;

// Implemented by components that want pointer events on the collider of their object.
// The events go to every active and enabled component of that object that implements
// this interface.
class ColliderPointerHandler {
 public:
  virtual ~ColliderPointerHandler() = default;
  virtual void OnColliderPointerEnter() {}
  // Each frame in which the pointer is over the collider (nearest collider only).
  virtual void OnColliderPointerOver() {}
  virtual void OnColliderPointerExit() {}
  virtual void OnColliderPointerDown() {}
  // To the collider that was pressed, wherever the pointer is released.
  virtual void OnColliderPointerUp() {}
  // Released over the same collider on which the press began.
  virtual void OnColliderPointerClick() {}
};

// One frame's pointer: whether there is one, the ray through it from the camera, and
// whether the primary button or finger is down.
struct PointerSample {
  bool present = false;
  Ray ray;
  bool held = false;
};

// The input module feeds Default() each frame; tests drive an instance directly.
class ColliderPointerEvents {
 public:
  explicit ColliderPointerEvents(PhysicsWorld& world = PhysicsWorld::Default()) : world(world) {}

  static ColliderPointerEvents& Default();

  void Process(const PointerSample& sample);
  // The collider under the pointer at the last Process, or null.
  MeshCollider* Hovered() const { return hovered.Get(); }
  // The collider on which the current press began, or null.
  MeshCollider* Pressed() const { return pressed.Get(); }
  // Forgets hover and press without sending events (scene changes).
  void Reset();

  float maxDistance = PhysicsWorld::kInfinity;
  int layerMask = PhysicsWorld::kDefaultRaycastLayers;

 private:
  template <typename Call>
  static void Send(MeshCollider* collider, Call call);

  PhysicsWorld& world;
  Ref<MeshCollider> hovered;
  Ref<MeshCollider> pressed;
  bool wasHeld = false;
};

}  // namespace engine
