// The colliders of the running game and the ray and sphere queries over them. A
// bounding-volume hierarchy over the colliders' world boxes narrows a query to the few
// whose boxes the ray passes; each collider's own hierarchy over its triangles gives
// the exact hit. Hits are transient (see RaycastHit).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/ray.h"

namespace engine {

class MeshCollider;
namespace physics::detail {
class DynamicTree;
}

// Transforms: a collider enters the world at its object's transform of that moment.
// Later moves are picked up by SyncTransforms(), which the world runs by itself before
// the first query of each frame; with SetAutoSyncTransforms(true) before every query.
//
// Ties: colliders often lie in one plane (a flat picture), so equal distances are
// common; the collider registered last wins a tie, as later objects draw on top.
class PhysicsWorld {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer except 2 ("ignore queries"), as engines default.
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  static constexpr int kAllLayers = ~0;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world that every MeshCollider joins.
  static PhysicsWorld& Default();

  // The nearest collider along the ray within maxDistance.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers);
  // Every collider touched by a sphere of radius moved along the ray up to maxDistance,
  // one hit per collider (its first contact), nearest first. A collider that the
  // sphere overlaps at its start is reported at distance 0.
  std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                        int layerMask = kDefaultRaycastLayers);
  // The same, filling out (cleared first) so that a caller can reuse its buffer.
  void SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask, std::vector<RaycastHit>& out);

  void SyncTransforms();
  void SetAutoSyncTransforms(bool value) { autoSyncTransforms = value; }
  bool AutoSyncTransforms() const { return autoSyncTransforms; }
  // Whether queries also hit triangles seen from behind (default false).
  void SetQueriesHitBackfaces(bool value) { queriesHitBackfaces = value; }
  bool QueriesHitBackfaces() const { return queriesHitBackfaces; }

  size_t ColliderCount() const;
  int TreeHeight() const;
  bool ValidateTree() const;

 private:
  friend class MeshCollider;

  static constexpr int kNoProxy = -1;  // the tree's null proxy
  struct Entry {
    MeshCollider* collider = nullptr;
    int proxy = kNoProxy;
  };

  void Register(MeshCollider& collider);
  void Unregister(MeshCollider& collider);
  void Refresh(MeshCollider& collider);  // after its triangles changed
  // Brings one collider's triangles and tree box to its transform.
  void SyncCollider(MeshCollider& collider, bool force);
  void SyncIfDue();
  bool Accepts(const MeshCollider& collider, int layerMask) const;
  static bool Normalize(Ray& ray, const char* query);

  std::vector<Entry> entries;  // by slot
  std::vector<int> freeSlots;
  std::unique_ptr<physics::detail::DynamicTree> tree;
  uint64_t nextOrder = 1;
  bool autoSyncTransforms = false;
  bool queriesHitBackfaces = false;
  int64_t syncedFrame = -1;
  const void* syncedEngine = nullptr;
};

}  // namespace engine
