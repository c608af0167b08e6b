#include "engine/physics/detail/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::physics::detail {
namespace {

constexpr float kBig = 1e30f;

float SafeInverse(float v) {
  if (std::fabs(v) < 1e-20f) return v < 0 ? -kBig : kBig;
  return 1.0f / v;
}

// The entry tests below work in double precision: a camera 100 units away puts terms
// of 10^4 next to a radius squared of 0.01, which single precision cannot keep apart, and
// the nearest hit of a sweep must be told from its neighbours by far less than that.
struct Vec3d {
  double x, y, z;
  Vec3d(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  Vec3d(double a, double b, double c) : x(a), y(b), z(c) {}
  Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  double Dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
};

// Entry distance of a ray into a sphere whose surface is outside the origin.
bool RaySphereEntry(Vector3 origin, Vector3 direction, Vector3 center, float radius, float& t) {
  Vec3d oc = Vec3d(origin) - Vec3d(center), d(direction);
  double b = d.Dot(oc);
  double c = oc.Dot(oc) - static_cast<double>(radius) * radius;
  double h = b * b - c;
  if (h < 0) return false;
  double entry = -b - std::sqrt(h);
  t = static_cast<float>(entry);
  return entry >= 0;
}

// Entry distance of a ray into the capsule of radius around segment pa..pb, for an
// origin outside the capsule: the earliest entry into its side or either end sphere.
bool RayCapsuleEntry(Vector3 origin, Vector3 direction, Vector3 pa, Vector3 pb, float radius, float& t) {
  bool found = false;
  float best = kBig;
  Vec3d ba = Vec3d(pb) - Vec3d(pa), oa = Vec3d(origin) - Vec3d(pa), d(direction);
  double baba = ba.Dot(ba);
  double bard = ba.Dot(d);
  double baoa = ba.Dot(oa);
  double rdoa = d.Dot(oa);
  double oaoa = oa.Dot(oa);
  double a = baba - bard * bard;
  if (baba > 1e-12 && a > 1e-9 * baba) {
    double b = baba * rdoa - baoa * bard;
    double c = baba * oaoa - baoa * baoa - static_cast<double>(radius) * radius * baba;
    double h = b * b - a * c;
    if (h >= 0) {
      double side = (-b - std::sqrt(h)) / a;
      double y = baoa + side * bard;
      if (side >= 0 && y > 0 && y < baba) {
        best = static_cast<float>(side);
        found = true;
      }
    }
  }
  float cap = 0;
  if (RaySphereEntry(origin, direction, pa, radius, cap) && cap < best) {
    best = cap;
    found = true;
  }
  if (RaySphereEntry(origin, direction, pb, radius, cap) && cap < best) {
    best = cap;
    found = true;
  }
  t = best;
  return found;
}

Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len = Vector3::Dot(ab, ab);
  if (len <= 0) return a;
  float s = std::clamp(Vector3::Dot(p - a, ab) / len, 0.0f, 1.0f);
  return a + ab * s;
}

bool InsideTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
  return Vector3::Dot(Vector3::Cross(b - a, p - a), n) >= 0 && Vector3::Dot(Vector3::Cross(c - b, p - b), n) >= 0 &&
         Vector3::Dot(Vector3::Cross(a - c, p - c), n) >= 0;
}

}  // namespace

RaySegment::RaySegment(Vector3 o, Vector3 d, float maxDist)
    : origin(o), direction(d), inverse(SafeInverse(d.x), SafeInverse(d.y), SafeInverse(d.z)), maxDistance(maxDist) {}

bool RayHitsBox(const RaySegment& ray, const Aabb& box, float limit, float& tEnter) {
  float t0 = 0, t1 = limit;
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float inv[3] = {ray.inverse.x, ray.inverse.y, ray.inverse.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z};
  const float hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int axis = 0; axis < 3; ++axis) {
    float near = (lo[axis] - o[axis]) * inv[axis];
    float far = (hi[axis] - o[axis]) * inv[axis];
    if (near > far) std::swap(near, far);
    t0 = near > t0 ? near : t0;
    t1 = far < t1 ? far : t1;
    if (t0 > t1) return false;
  }
  tEnter = t0;
  return true;
}

Vector3 ClosestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  // Regions of the triangle's Voronoi diagram: vertices, edges, then the face.
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float sum = va + vb + vc;
  if (std::fabs(sum) < 1e-30f) return a;  // degenerate triangle
  float denom = 1.0f / sum;
  return a + ab * (vb * denom) + ac * (vc * denom);
}

bool RayTriangle(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, Vector3 c, float maxDistance,
                 bool oneSided, TriangleContact& out) {
  Vector3 e1 = b - a, e2 = c - a;
  Vector3 pvec = Vector3::Cross(direction, e2);
  float det = Vector3::Dot(e1, pvec);
  // det > 0 means the ray runs against the normal Cross(e1, e2): the front side.
  if (oneSided ? det < 1e-12f : std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Vector3 tvec = origin - a;
  float u = Vector3::Dot(tvec, pvec) * inv;
  if (u < 0 || u > 1) return false;
  Vector3 qvec = Vector3::Cross(tvec, e1);
  float v = Vector3::Dot(direction, qvec) * inv;
  if (v < 0 || u + v > 1) return false;
  float t = Vector3::Dot(e2, qvec) * inv;
  if (t < 0 || t > maxDistance) return false;
  Vector3 n = Vector3::Cross(e1, e2).Normalized();
  out.distance = t;
  out.point = origin + direction * t;
  out.normal = det > 0 ? n : -n;
  return true;
}

bool SphereSweepTriangle(Vector3 origin, Vector3 direction, float radius, Vector3 a, Vector3 b, Vector3 c,
                         float maxDistance, bool oneSided, TriangleContact& out) {
  Vector3 raw = Vector3::Cross(b - a, c - a);
  float area = raw.Magnitude();
  bool flat = area < 1e-12f;
  Vector3 n = flat ? Vector3{} : raw / area;
  float approach = Vector3::Dot(n, direction);
  // Seen from behind. A sweep along the plane (approach 0) still meets the edges: one
  // side or the other is a matter of which way the sphere crosses the plane.
  if (oneSided && !flat && approach > 1e-6f) return false;

  Vector3 nearest = ClosestPointOnTriangle(origin, a, b, c);
  Vector3 offset = origin - nearest;
  if (offset.SqrMagnitude() <= radius * radius) {
    out.distance = 0;
    out.point = nearest;
    float len = offset.Magnitude();
    out.normal = len > 1e-9f ? offset / len : -direction;
    return true;
  }

  float best = kBig;
  Vector3 bestPoint;
  if (!flat) {
    float s0 = Vector3::Dot(n, origin - a);
    Vector3 faceNormal = n;
    if (s0 < 0) {  // coming from the back side (two-sided queries only reach here)
      s0 = -s0;
      approach = -approach;
      faceNormal = -n;
    }
    if (approach < 0 && s0 >= radius) {
      float t = (s0 - radius) / -approach;
      Vector3 contact = origin + direction * t - faceNormal * radius;
      if (t <= maxDistance && InsideTriangle(contact, a, b, c, n)) {
        best = t;
        bestPoint = contact;
      }
    }
  }
  const Vector3 corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    Vector3 p0 = corners[i], p1 = corners[(i + 1) % 3];
    float t = 0;
    if (RayCapsuleEntry(origin, direction, p0, p1, radius, t) && t < best && t <= maxDistance) {
      best = t;
      bestPoint = ClosestPointOnSegment(origin + direction * t, p0, p1);
    }
  }
  if (best > maxDistance) return false;
  out.distance = best;
  out.point = bestPoint;
  Vector3 center = origin + direction * best;
  Vector3 toCenter = center - bestPoint;
  float len = toCenter.Magnitude();
  out.normal = len > 1e-9f ? toCenter / len : -direction;
  return true;
}

}  // namespace engine::physics::detail
