/*
 * Keeps the registered colliders in numbered slots and their world boxes in a dynamic tree, and
 * answers ray and sphere queries over them. A query first checks its input, syncs transforms if
 * that is due, lets the tree pick candidate slots, and then casts against each accepted collider's
 * own triangles. A collider with no triangles keeps its slot but has no leaf in the tree.
 * Colliders point back to their world and slot, so both sides must change together, as Register
 * and Unregister do.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/detail/dynamic_tree.h"
#include "engine/physics/detail/triangle_tree.h"
#include "engine/physics/mesh_collider.h"

namespace engine {

// Unregister resets an entry with Entry{}, and that has to mean there is no leaf in the tree.
static_assert(physics::detail::DynamicTree::kNull == -1, "PhysicsWorld::Entry starts at the null proxy");

PhysicsWorld::PhysicsWorld() : tree(std::make_unique<physics::detail::DynamicTree>()) {}
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::ColliderCount() const { return tree->LeafCount(); }
int PhysicsWorld::TreeHeight() const { return tree->Height(); }
bool PhysicsWorld::ValidateTree() const { return tree->Validate(); }
namespace {

// Equal within float noise: flat pictures put many colliders at one distance.
bool SameDistance(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

// Starts at the object itself and climbs, so a collider stops being hit as soon as any parent is
// marked for destruction.
bool AncestorDestroyPending(const GameObject* object) {
  for (; object; object = object->Parent())
    if (object->IsDestroyPending()) return true;
  return false;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Default() {
  static PhysicsWorld world;
  return world;
}

void PhysicsWorld::Register(MeshCollider& collider) {
  if (collider.world == this) return;
  // A collider has room for one world and one slot, so it leaves the old world first.
  if (collider.world) collider.world->Unregister(collider);
  int slot;
  if (!freeSlots.empty()) {
    // Slots are reused and entries never shift, because tree leaves and colliders refer to them by
    // index.
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
  }
  entries[slot] = Entry{&collider, physics::detail::DynamicTree::kNull};
  collider.world = this;
  collider.slot = slot;
  // Registering again gives a new number, so a collider that was disabled and enabled comes out on
  // top in ties.
  collider.order = nextOrder++;
  // Must be forced: with an unchanged transform version the sync would return early and the
  // collider would get no leaf.
  SyncCollider(collider, true);
}

void PhysicsWorld::Unregister(MeshCollider& collider) {
  if (collider.world != this || collider.slot < 0) return;
  Entry& entry = entries[collider.slot];
  // The leaf goes first, since clearing the entry loses its proxy.
  if (entry.proxy != physics::detail::DynamicTree::kNull) tree->Remove(entry.proxy);
  entry = Entry{};
  freeSlots.push_back(collider.slot);
  collider.world = nullptr;
  collider.slot = -1;
}

void PhysicsWorld::Refresh(MeshCollider& collider) {
  if (collider.world == this) SyncCollider(collider, true);
}

void PhysicsWorld::SyncCollider(MeshCollider& collider, bool force) {
  // The collider must be registered here, as its slot indexes entries. The cases below update,
  // remove or insert the leaf so that one exists just when there are triangles.
  if (!collider.RefreshWorldTriangles(force)) return;
  Entry& entry = entries[collider.slot];
  bool hasTriangles = !collider.worldTriangles.Empty();
  if (entry.proxy != physics::detail::DynamicTree::kNull) {
    if (hasTriangles) tree->Update(entry.proxy, collider.worldTriangles.Bounds());
    else {
      tree->Remove(entry.proxy);
      entry.proxy = physics::detail::DynamicTree::kNull;
    }
  } else if (hasTriangles) {
    // The leaf carries the slot, through which the queries get back to the collider.
    entry.proxy = tree->Insert(collider.worldTriangles.Bounds(), static_cast<uint32_t>(collider.slot));
  }
}

void PhysicsWorld::SyncTransforms() {
  for (Entry& entry : entries)
    if (entry.collider) SyncCollider(*entry.collider, false);
  syncedFrame = Time::FrameCount();
  syncedEngine = Engine::InstanceOrNull();
}

void PhysicsWorld::SyncIfDue() {
  // Without automatic sync, transforms are read at most once per frame by queries. The engine
  // instance is compared too, because a frame number could repeat under another engine.
  if (autoSyncTransforms || syncedFrame != Time::FrameCount() || syncedEngine != Engine::InstanceOrNull())
    SyncTransforms();
}

bool PhysicsWorld::Accepts(const MeshCollider& collider, int layerMask) const {
  const GameObject* object = collider.Object();
  if (!object) return false;
  int layer = object->layer;
  // A shift by a negative amount or by 32 and more is undefined, so such layers match no mask.
  // Layer 5 passes when the mask contains 1 << 5 = 32.
  if (layer < 0 || layer > 31) return false;
  if ((static_cast<unsigned>(layerMask) & (1u << layer)) == 0) return false;
  return !AncestorDestroyPending(object);
}

// The ray is changed only on success; on failure the warning names the query that was called.
bool PhysicsWorld::Normalize(Ray& ray, const char* query) {
  Vector3 direction = ray.direction.Normalized();
  if (direction.SqrMagnitude() == 0 || !std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) ||
      !std::isfinite(ray.origin.z)) {
    Log::Warning(std::string("[Physics] ") + query + " needs a finite origin and a non-zero direction");
    return false;
  }
  ray.direction = direction;
  return true;
}

bool PhysicsWorld::Raycast(const Ray& query, RaycastHit& hit, float maxDistance, int layerMask) {
  Ray ray = query;
  if (!Normalize(ray, "Raycast") || !(maxDistance >= 0)) return false;
  SyncIfDue();
  bool oneSided = !queriesHitBackfaces;
  bool found = false;
  uint64_t bestOrder = 0;
  physics::detail::RaySegment segment(ray.origin, ray.direction, maxDistance);
  tree->QueryRay(segment, 0.0f, [&](uint32_t slot) {
    MeshCollider* collider = entries[slot].collider;
    // After a hit the reach keeps a little slack, so colliders at practically the same distance
    // are still tested for the tie rule. A hit at 10 leaves about 10.00011, just beyond the 0.0001
    // that SameDistance allows there.
    float limit = found ? hit.distance * (1.0f + 1e-5f) + 1e-5f : maxDistance;
    // The slack must not let a hit through beyond the caller's own maximum.
    limit = std::min(limit, maxDistance);
    if (!collider || !Accepts(*collider, layerMask)) return limit;
    physics::detail::TriangleContact contact;
    int triangle = -1;
    if (!collider->worldTriangles.Cast(ray.origin, ray.direction, 0, limit, oneSided, contact, triangle))
      return limit;
    // Among equal distances the later registration wins, even if its contact is a hair farther
    // away; otherwise the nearer one does.
    bool better = !found || (SameDistance(contact.distance, hit.distance) ? collider->order > bestOrder
                                                                          : contact.distance < hit.distance);
    if (better) {
      hit = RaycastHit{collider, contact.point, contact.normal, contact.distance, triangle};
      bestOrder = collider->order;
      found = true;
    }
    return std::min(hit.distance * (1.0f + 1e-5f) + 1e-5f, maxDistance);
  });
  return found;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  SphereCastAll(ray, radius, maxDistance, layerMask, out);
  return out;
}

void PhysicsWorld::SphereCastAll(const Ray& query, float radius, float maxDistance, int layerMask,
                                 std::vector<RaycastHit>& out) {
  // Cleared before the checks, so a refused query leaves an empty list and not old hits.
  out.clear();
  Ray ray = query;
  if (!Normalize(ray, "SphereCastAll") || !(maxDistance >= 0)) return;
  if (!(radius >= 0) || !std::isfinite(radius)) {
    Log::Warning("[Physics] SphereCastAll needs a finite radius of zero or more");
    return;
  }
  SyncIfDue();
  bool oneSided = !queriesHitBackfaces;
  physics::detail::RaySegment segment(ray.origin, ray.direction, maxDistance);
  tree->QueryRay(segment, radius, [&](uint32_t slot) {
    MeshCollider* collider = entries[slot].collider;
    // The reach is never shortened here, since hits behind the nearest one are wanted too.
    if (!collider || !Accepts(*collider, layerMask)) return maxDistance;
    physics::detail::TriangleContact contact;
    int triangle = -1;
    // Each collider adds at most one hit, its nearest contact.
    if (collider->worldTriangles.Cast(ray.origin, ray.direction, radius, maxDistance, oneSided, contact, triangle))
      out.push_back(RaycastHit{collider, contact.point, contact.normal, contact.distance, triangle});
    return maxDistance;
  });
  // Distances are compared exactly because a tolerance would break the ordering std::sort
  // requires: 0 and 0.000009 would be equal, 0.000009 and 0.000018 too, but not 0 and 0.000018.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->order > b.collider->order;
  });
}

}  // namespace engine
