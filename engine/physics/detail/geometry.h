// Internal to engine/physics: exact ray and swept-sphere tests against triangles and
// boxes. Directions are unit length; distances are along the direction.
#pragma once

#include "engine/math/vector3.h"

namespace engine::physics::detail {

// An axis-aligned box by its corners (the trees store boxes this way).
struct Aabb {
  Vector3 min{1e30f, 1e30f, 1e30f};
  Vector3 max{-1e30f, -1e30f, -1e30f};

  void Grow(Vector3 p) {
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
  void Grow(const Aabb& o) {
    min = Vector3::Min(min, o.min);
    max = Vector3::Max(max, o.max);
  }
  bool Valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  Aabb Expanded(float r) const { return {min - Vector3(r, r, r), max + Vector3(r, r, r)}; }
  Vector3 Center() const { return (min + max) * 0.5f; }
  // Half the surface area: the cost measure of the tree builders.
  float HalfArea() const {
    Vector3 d = max - min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
  }
  static Aabb Union(const Aabb& a, const Aabb& b) {
    return {Vector3::Min(a.min, b.min), Vector3::Max(a.max, b.max)};
  }
  bool Contains(const Aabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
           max.y >= o.max.y && max.z >= o.max.z;
  }
};

// A ray with its reciprocal direction, for repeated box tests.
struct RaySegment {
  Vector3 origin;
  Vector3 direction;
  Vector3 inverse;
  float maxDistance;

  RaySegment(Vector3 o, Vector3 d, float maxDist);
};

// Whether the ray meets the box within [0, limit]; entry distance in tEnter.
bool RayHitsBox(const RaySegment& ray, const Aabb& box, float limit, float& tEnter);

struct TriangleContact {
  float distance = 0;
  Vector3 point;
  Vector3 normal;
};

// Ray against triangle (a, b, c). With oneSided, a triangle seen from behind is missed
// (its front is the side of Cross(b - a, c - a)).
bool RayTriangle(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, Vector3 c, float maxDistance,
                 bool oneSided, TriangleContact& out);

// A sphere of radius moved from origin along direction against triangle (a, b, c): the
// first contact within maxDistance, or distance 0 when it overlaps at its start. With
// oneSided, a sphere moving towards the back of the triangle misses it; one moving
// along its plane does not.
bool SphereSweepTriangle(Vector3 origin, Vector3 direction, float radius, Vector3 a, Vector3 b, Vector3 c,
                         float maxDistance, bool oneSided, TriangleContact& out);

// The point of triangle (a, b, c) closest to p.
Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c);

}  // namespace engine::physics::detail
