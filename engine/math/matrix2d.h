// A 2D affine transform as SVG writes it: | m00 m01 m02 |
//                                          | m10 m11 m12 |
// The fields run in the order of SVG's matrix(a b c d e f); a * b applies b first.
#pragma once

#include <cmath>

#include "engine/math/vector2.h"

namespace engine {

struct Matrix2D {
  float m00 = 1, m10 = 0, m01 = 0, m11 = 1, m02 = 0, m12 = 0;

  static constexpr Matrix2D Identity() { return {}; }
  static constexpr Matrix2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Matrix2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Matrix2D RotateRadians(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c, s, -s, c, 0, 0};
  }

  // this * o: apply o first, then this.
  constexpr Matrix2D operator*(const Matrix2D& o) const {
    return {m00 * o.m00 + m01 * o.m10,       m10 * o.m00 + m11 * o.m10,
            m00 * o.m01 + m01 * o.m11,       m10 * o.m01 + m11 * o.m11,
            m00 * o.m02 + m01 * o.m12 + m02, m10 * o.m02 + m11 * o.m12 + m12};
  }
  constexpr Vector2 MultiplyPoint(Vector2 p) const {
    return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
  }
  constexpr Vector2 MultiplyVector(Vector2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
  constexpr float Determinant() const { return m00 * m11 - m01 * m10; }
  Matrix2D Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-20f) return Identity();
    float inv = 1.0f / det;
    Matrix2D r{m11 * inv, -m10 * inv, -m01 * inv, m00 * inv, 0, 0};
    r.m02 = -(r.m00 * m02 + r.m01 * m12);
    r.m12 = -(r.m10 * m02 + r.m11 * m12);
    return r;
  }
  constexpr bool operator==(const Matrix2D&) const = default;
};

}  // namespace engine
