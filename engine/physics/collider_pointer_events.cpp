/*
 * Compares the collider under this frame's pointer with the one remembered from the last frame and
 * turns the differences into events. Process casts the ray, then sends hover events before press
 * events, and Send delivers each to the handlers on the collider's object. Colliders are kept as
 * Ref because a handler may destroy them between two events.
 */
#include "engine/physics/collider_pointer_events.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"

namespace engine {

ColliderPointerEvents& ColliderPointerEvents::Default() {
  static ColliderPointerEvents events(PhysicsWorld::Default());
  return events;
}

template <typename Call>
void ColliderPointerEvents::Send(MeshCollider* collider, Call call) {
  if (!collider || !collider->Object()) return;
  // Handlers may add, remove or destroy components: collect checked references first.
  std::vector<std::pair<Ref<Component>, ColliderPointerHandler*>> targets;
  for (const auto& component : collider->Object()->Components())
    if (auto* handler = dynamic_cast<ColliderPointerHandler*>(component.get()))
      targets.emplace_back(component->GetRef(), handler);
  for (auto& [ref, handler] : targets) {
    // An earlier handler may have destroyed or disabled this one, so each is checked again right
    // before its call.
    Component* live = ref.Get();
    if (live && live->IsActiveAndEnabled()) call(*handler);
  }
}

void ColliderPointerEvents::Process(const PointerSample& sample) {
  MeshCollider* target = nullptr;
  RaycastHit hit;
  if (sample.present && world.Raycast(sample.ray, hit, maxDistance, layerMask)) target = hit.collider;
  Ref<MeshCollider> targetRef = target ? target->GetRef<MeshCollider>() : Ref<MeshCollider>();

  MeshCollider* previous = hovered.Get();
  if (previous != target) {
    // Updated before the events go out, so a handler that asks Hovered() gets the new collider.
    hovered = targetRef;
    Send(previous, [](ColliderPointerHandler& h) { h.OnColliderPointerExit(); });
    Send(targetRef.Get(), [](ColliderPointerHandler& h) { h.OnColliderPointerEnter(); });
  }
  Send(targetRef.Get(), [](ColliderPointerHandler& h) { h.OnColliderPointerOver(); });

  // A pointer that vanishes while held counts as released: the pressed collider gets its up event,
  // and no click follows.
  bool held = sample.present && sample.held;
  if (held && !wasHeld) {
    pressed = targetRef;
    Send(targetRef.Get(), [](ColliderPointerHandler& h) { h.OnColliderPointerDown(); });
  } else if (!held && wasHeld) {
    MeshCollider* down = pressed.Get();
    pressed.Reset();
    Send(down, [](ColliderPointerHandler& h) { h.OnColliderPointerUp(); });
    if (down && down == targetRef.Get()) Send(down, [](ColliderPointerHandler& h) { h.OnColliderPointerClick(); });
  }
  wasHeld = held;
}

void ColliderPointerEvents::Reset() {
  hovered.Reset();
  pressed.Reset();
  // A pointer still held at the next Process then counts as a new press.
  wasHeld = false;
}

}  // namespace engine
