// A column-major 4x4 matrix (m[column][row]), as OpenGL expects it: object transforms
// (translation, rotation, scale) and orthographic projections.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

// Builds transforms and applies them to points and directions. A new matrix is the identity, so
// TRS and Ortho fill in just the entries that differ and leave the bottom row at 0, 0, 0, 1.
// Vectors are columns: the translation sits in m[3], and in a product the right-hand matrix acts
// first.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }

  // Scales first, then rotates, then translates. The rotation must be a unit quaternion, as
  // nothing here normalises it. For 90 degrees about z, z and w are both about 0.707, so m[0][1]
  // is 1 and the x axis turns to +y.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out;
    float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    out.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    out.m[0][1] = (2 * (xy + wz)) * s.x;
    out.m[0][2] = (2 * (xz - wy)) * s.x;
    out.m[1][0] = (2 * (xy - wz)) * s.y;
    out.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    out.m[1][2] = (2 * (yz + wx)) * s.y;
    out.m[2][0] = (2 * (xz + wy)) * s.z;
    out.m[2][1] = (2 * (yz - wx)) * s.z;
    out.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    return out;
  }

  // Orthographic projection to clip space (OpenGL conventions, z toward the viewer).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    // Each pair of limits must differ, or the divisions fail. With left 0 and right 10 the scale
    // is 0.2 and the offset -1, so x = 10 lands on 1.
    Matrix4x4 out;
    out.m[0][0] = 2.0f / (right - left);
    out.m[1][1] = 2.0f / (top - bottom);
    out.m[2][2] = -2.0f / (farZ - nearZ);
    out.m[3][0] = -(right + left) / (right - left);
    out.m[3][1] = -(top + bottom) / (top - bottom);
    out.m[3][2] = -(farZ + nearZ) / (farZ - nearZ);
    return out;
  }

  Matrix4x4 operator*(const Matrix4x4& b) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += m[k][r] * b.m[c][k];
        out.m[c][r] = sum;
      }
    return out;
  }

  Vector3 MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Divides only for a projective result; w is 1 for TRS and Ortho matrices, and a w of 0 leaves
    // the point undivided.
    return w != 0.0f && w != 1.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
  }
  // Leaves out m[3], so translation has no effect on directions.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }

  // General inverse; returns identity for a singular matrix.
  Matrix4x4 Inverse() const;
};

}  // namespace engine
