// Internal to engine/physics: a static bounding-volume hierarchy over one collider's
// triangles (in world space), rebuilt when the collider's mesh or transform changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/detail/geometry.h"

namespace engine::physics::detail {

class TriangleTree {
 public:
  // vertices in world space; indices three per triangle, all in range. reverseWinding
  // swaps each triangle's last two corners (for a mirroring transform).
  void Build(std::vector<Vector3> vertices, const std::vector<uint32_t>& indices, bool reverseWinding = false);
  void Clear();
  bool Empty() const { return triangles.empty(); }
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

  std::vector<Vector3> points;
  std::vector<Triangle> triangles;
  std::vector<Node> nodes;
  Aabb bounds;
};

}  // namespace engine::physics::detail
