// A rotation. The game rotates mostly about z, but transforms keep full 3D rotations.
#pragma once

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Euler angles in degrees, applied z, then x, then y (the usual engine order).
  static Quaternion Euler(Vector3 degrees) {
    float cx = std::cos(degrees.x * Mathf::Deg2Rad * 0.5f), sx = std::sin(degrees.x * Mathf::Deg2Rad * 0.5f);
    float cy = std::cos(degrees.y * Mathf::Deg2Rad * 0.5f), sy = std::sin(degrees.y * Mathf::Deg2Rad * 0.5f);
    float cz = std::cos(degrees.z * Mathf::Deg2Rad * 0.5f), sz = std::sin(degrees.z * Mathf::Deg2Rad * 0.5f);
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    return qy * qx * qz;
  }
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }

  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w,
            w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  constexpr bool operator==(const Quaternion&) const = default;

  // The Euler angles in degrees (0..360), the inverse of Euler().
  Vector3 EulerAngles() const {
    float sinX = 2.0f * (w * x - y * z);
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    auto wrap = [](float r) {
      float d = r * Mathf::Rad2Deg;
      return d < 0 ? d + 360.0f : d;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
  }
};

}  // namespace engine
