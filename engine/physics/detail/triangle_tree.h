// Internal to engine/physics: a static bounding-volume hierarchy over one collider's
// triangles (in world space), rebuilt when the collider's mesh or transform changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/detail/geometry.h"

namespace engine::physics::detail {

class TriangleTree {
 public:
  // vertices in world space; indices three per triangle, all in range. reverseWinding
  // swaps each triangle's last two corners (for a mirroring transform).
  void Build(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices, bool reverseWinding = false);
  void Clear();
  bool Empty() const { return triangleCount == 0; }
  const Aabb& Bounds() const { return bounds; }

  // The nearest contact of a ray (radius 0) or swept sphere within maxDistance.
  bool Cast(Vector3 origin, Vector3 direction, float radius, float maxDistance, bool oneSided,
            TriangleContact& out, int& triangle) const;

  size_t MemoryBytes() const;

 private:
  struct Triangle {
    uint32_t a, b, c;
    uint32_t source;  // index in the collider's triangle list
  };
  struct Node {
    Aabb box;
    uint32_t first = 0;  // leaf: first triangle; inner: index of the left child (right = left + 1)
    uint32_t count = 0;  // triangles in a leaf; 0 for an inner node
  };

  // One block holds the points, the triangles in leaf order and the nodes: a shape's
  // collider is one allocation to build, to walk and to free.
  std::unique_ptr<std::byte[]> storage;
  size_t storageBytes = 0;
  const Vector3* points = nullptr;
  const Triangle* triangles = nullptr;
  const Node* nodes = nullptr;
  uint32_t triangleCount = 0;
  uint32_t nodeCount = 0;
  Aabb bounds;
};

}  // namespace engine::physics::detail
