#include "engine/vector/detail/curve_flattener.h"

#include <algorithm>
#include <cmath>

namespace engine::vector::detail {
namespace {

// Pieces of one cubic never go below this parameter span (bounds the output of
// extreme limits such as a zero cord deviation).
constexpr int kMaxBisections = 8;

class CubicWalker {
 public:
  CubicWalker(const BezierSegment& s, const FlattenLimits& limits, std::vector<Vector2>& out)
      : s(s), limits(limits), out(out), cosLimit(std::cos(limits.maxTanAngle)), sinLimit(std::sin(limits.maxTanAngle)) {}

  void Run() {
    // A curve whose whole span fits one chord (most pieces of a finely drawn outline)
    // needs no sampling: the control-point bound already holds for the span.
    if (Fits(0.0f, 1.0f)) {
      Emit(1.0f);
      return;
    }
    float step = std::clamp(limits.samplingStep, 1e-3f, 1.0f);
    int samples = std::max(1, int(std::ceil(1.0f / step - 1e-4f)));
    float last = 0, previous = 0;
    for (int k = 1; k <= samples; ++k) {
      float t = k == samples ? 1.0f : float(k) / float(samples);
      if (!Fits(last, t)) {
        if (previous > last) {
          Emit(previous);
          last = previous;
        }
        if (!Fits(last, t)) {
          Bisect(last, t, 0);
          last = t;
        }
      }
      previous = t;
    }
    if (last < 1.0f) Emit(1.0f);
  }

 private:
  Vector2 Point(float t) const { return s.Evaluate(t); }
  Vector2 Derivative(float t) const {
    float u = 1 - t;
    return (s.p1 - s.p0) * (3 * u * u) + (s.p2 - s.p1) * (6 * u * t) + (s.p3 - s.p2) * (3 * t * t);
  }
  // Whether the angle between a and b exceeds the tangent limit: with the angle t in
  // [0, pi] at (dot, |cross|) = r (cos t, sin t), t > limit exactly when sin(t - limit) > 0
  // (no atan2 on the hot path).
  bool TurnsTooFar(Vector2 a, Vector2 b) const {
    float cross = std::fabs(Vector2::Cross(a, b)), dot = Vector2::Dot(a, b);
    return cross * cosLimit - dot * sinLimit > 0;
  }
  static float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).Magnitude();
  }

  // Whether the piece [a, b] may be drawn as one chord. The piece's own control points
  // bound it: the curve stays within 3/4 of their distance from the chord.
  bool Fits(float a, float b) const {
    float h = (b - a) / 3.0f;
    Vector2 q0 = Point(a), q3 = Point(b);
    Vector2 d0 = Derivative(a) * h, d3 = Derivative(b) * h;
    Vector2 q1 = q0 + d0, q2 = q3 - d3;
    if (limits.maxCordDeviation < 3e38f) {
      float dev = 0.75f * std::max(DistanceToSegment(q1, q0, q3), DistanceToSegment(q2, q0, q3));
      if (dev > limits.maxCordDeviation) return false;
    }
    if (limits.stepDistance < 3e38f) {
      float length = 0.5f * ((q3 - q0).Magnitude() + (q1 - q0).Magnitude() + (q2 - q1).Magnitude() +
                             (q3 - q2).Magnitude());
      if (length > limits.stepDistance) return false;
    }
    Vector2 chord = q3 - q0;
    Vector2 t0 = d0.SqrMagnitude() > 0 ? d0 : q2 - q0;
    Vector2 t3 = d3.SqrMagnitude() > 0 ? d3 : q3 - q1;
    if (t0.SqrMagnitude() > 0 && t3.SqrMagnitude() > 0) {
      if (TurnsTooFar(t0, t3)) return false;
      if (chord.SqrMagnitude() > 0 && (TurnsTooFar(t0, chord) || TurnsTooFar(chord, t3))) return false;
    }
    return true;
  }

  void Bisect(float a, float b, int depth) {
    if (depth >= kMaxBisections || Fits(a, b)) {
      Emit(b);
      return;
    }
    float m = 0.5f * (a + b);
    Bisect(a, m, depth + 1);
    Bisect(m, b, depth + 1);
  }

  void Emit(float t) {
    Vector2 p = t >= 1.0f ? s.p3 : Point(t);
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }

  const BezierSegment& s;
  const FlattenLimits& limits;
  std::vector<Vector2>& out;
  float cosLimit, sinLimit;
};

bool IsStraight(const BezierSegment& s) {
  Vector2 d = s.p3 - s.p0;
  float len2 = d.SqrMagnitude();
  if (len2 == 0) return s.p1 == s.p0 && s.p2 == s.p0;
  // Control points on the chord, between its ends.
  for (Vector2 c : {s.p1, s.p2}) {
    Vector2 rel = c - s.p0;
    if (std::fabs(Vector2::Cross(d, rel)) > 1e-6f * len2) return false;
    float t = Vector2::Dot(rel, d) / len2;
    if (t < -1e-6f || t > 1 + 1e-6f) return false;
  }
  return true;
}

}  // namespace

void FlattenContour(const BezierContour& contour, const FlattenLimits& limits, std::vector<Vector2>& out) {
  if (contour.segments.empty()) return;
  size_t start = out.size();
  out.push_back(contour.segments.front().p0);
  for (const auto& s : contour.segments) {
    if (!(out.back() == s.p0)) out.push_back(s.p0);
    if (IsStraight(s) && limits.stepDistance >= 3e38f) {
      if (!(out.back() == s.p3)) out.push_back(s.p3);
      continue;
    }
    CubicWalker(s, limits, out).Run();
  }
  (void)start;
}

}  // namespace engine::vector::detail
