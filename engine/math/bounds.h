// An axis-aligned box given by centre and extents (half sizes), with containment,
// intersection and growth.
#pragma once

#include "engine/math/vector3.h"

namespace engine {

// Keeps a box as centre and half size and derives its corners whenever they are needed.
// Containment and overlap compare those corners axis by axis, while growth finds new corners and
// converts them back.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, not the extents: a size of 4 is stored as 2.
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  static constexpr Bounds MinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    // Points on a face count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  // Grows the box to hold p.
  constexpr void Encapsulate(Vector3 p) {
    // Both corners are taken before center changes, since Min() and Max() depend on it.
    Vector3 lo = Vector3::Min(Min(), p), hi = Vector3::Max(Max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  constexpr void Encapsulate(const Bounds& o) {
    // Two opposite corners are enough, as both boxes are axis-aligned.
    Encapsulate(o.Min());
    Encapsulate(o.Max());
  }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
