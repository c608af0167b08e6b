// A collider made of triangles in its object's local space, from plain positions and
// indices (any mesh source can feed it). While active and enabled it is part of
// PhysicsWorld::Default(); queries see its transform as of the world's last sync.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "engine/physics/detail/triangle_tree.h"
#include "engine/physics/ray.h"

namespace engine {

class PhysicsWorld;

// Triangles are one-sided for queries unless the world hits back faces. As in GL, a
// triangle's front is the side from which its corners a, b, c run counter-clockwise
// (for an unrotated camera looking along +z: counter-clockwise in x right, y up). The
// front is fixed in the object's local space and carried by the transform, so
// mirroring a flat mesh along its normal (a scale of (1, 1, -1)) turns it around,
// while a mirror within its plane (a scale of (1, -1, 1)) does not.
class MeshCollider : public Component {
 public:
  MeshCollider();
  ~MeshCollider() override;

  using PositionBuffer = std::shared_ptr<const std::vector<Vector3>>;
  using IndexBuffer = std::shared_ptr<const std::vector<uint32_t>>;

  // Replaces the triangles: three indices per triangle. Triangles naming a missing
  // vertex are dropped with one warning; a trailing partial triangle is ignored.
  void SetMesh(std::vector<Vector3> positions, std::vector<uint32_t> triangleIndices);
  // The same from buffers that a mesh also holds: kept shared, not copied, when every
  // triangle is whole and in range.
  void SetMesh(PositionBuffer positions, IndexBuffer triangleIndices);
  void ClearMesh();
  const std::vector<Vector3>& Vertices() const;
  const std::vector<uint32_t>& Indices() const;
  size_t TriangleCount() const { return Indices().size() / 3; }
  bool HasTriangles() const { return !Indices().empty(); }

  // The world box as of the last sync (empty bounds when there are no triangles).
  Bounds WorldBounds() const;
  // A ray against this collider alone, at its current transform.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
  // A swept sphere against this collider alone: whether SphereCastAll of the world
  // would report this collider, without testing every other collider on the way.
  bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance);
  // Bytes held for queries (local copy, world copy, triangle tree).
  size_t MemoryBytes() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  // Brings the world-space triangles up to the object's transform; true when changed.
  bool RefreshWorldTriangles(bool force);

  PositionBuffer vertices;
  IndexBuffer indices;
  // Held in the collider itself: one block fewer per shape to allocate and to free.
  physics::detail::TriangleTree worldTriangles;
  uint64_t syncedTransformVersion = 0;
  // Registration with the world.
  PhysicsWorld* world = nullptr;
  int slot = -1;
  uint64_t order = 0;  // registration sequence, later = on top when distances tie
};

}  // namespace engine
