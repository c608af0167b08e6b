// Rays and the hits that queries return. A hit is transient: its collider pointer is
// valid only until the collider is disabled or destroyed; do not keep it across frames.
#pragma once

#include "engine/math/vector3.h"

namespace engine {

class MeshCollider;

// A half-line: origin and a direction (normalized by the queries that take it).
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  constexpr Ray(Vector3 o, Vector3 d) : origin(o), direction(d) {}
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// One contact of a query.
struct RaycastHit {
  MeshCollider* collider = nullptr;
  Vector3 point;       // the contact point in world space
  Vector3 normal;      // the surface normal at the contact (towards the query)
  float distance = 0;  // along the ray; 0 for a sphere that overlaps at its start
  int triangleIndex = -1;
};

}  // namespace engine
