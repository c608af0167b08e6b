/*
 * Computes the colour of a fill at a point. For gradients, ColorAt first has GradientParameter
 * reduce the point to a single number t, then ColorAtParameter folds t into range and blends the
 * two neighbouring stops. The methods change no state, and the stop search relies on offsets that
 * never decrease.
 */
#include "engine/vector/fill.h"

#include <algorithm>
#include <cmath>

namespace engine::vector {

float Fill::GradientParameter(Vector2 shapePoint) const {
  if (!IsGradient()) return 0.0f;
  Vector2 p = gradientTransform.Inverse().MultiplyPoint(shapePoint);
  if (kind == FillKind::LinearGradient) {
    Vector2 d = end - start;
    float len2 = d.SqrMagnitude();
    if (len2 <= 0.0f) return 1.0f;  // SVG: a zero-length vector paints the last stop
    // Projects the point onto the gradient line: from (0, 0) to (10, 0), the point (5, 7) gives 50
    // / 100 = 0.5.
    return Vector2::Dot(p - start, d) / len2;
  }
  if (radius <= 0.0f) return 1.0f;
  // The focus is kept just inside the circle, as SVG 1.1 asks.
  Vector2 f = focus;
  Vector2 fc = f - center;
  float maxFocus = radius * 0.999f;
  if (fc.Magnitude() > maxFocus) f = center + fc.Normalized() * maxFocus;
  Vector2 pf = p - f;
  float dist = pf.Magnitude();
  // At the focus itself there is no direction to normalize.
  if (dist <= 0.0f) return 0.0f;
  Vector2 dir = pf / dist;
  Vector2 fcen = f - center;
  float b = Vector2::Dot(dir, fcen);
  float c = fcen.SqrMagnitude() - radius * radius;
  float disc = std::max(0.0f, b * b - c);
  // Positive root of s*s + 2*b*s + c = 0. With radius 10, the focus 5 right of the centre and dir
  // pointing right, b = 5, c = -75 and s = 5, so a point 2.5 from the focus gets t = 0.5.
  float s = -b + std::sqrt(disc);  // distance from focus to the circle along dir
  return s > 0.0f ? dist / s : 1.0f;
}

Color Fill::ColorAtParameter(float t) const {
  if (stops.empty()) return color;
  if (!std::isfinite(t)) t = 0.0f;
  switch (addressing) {
    case GradientAddressing::Clamp: t = std::clamp(t, 0.0f, 1.0f); break;
    case GradientAddressing::Repeat: t = t - std::floor(t); break;
    case GradientAddressing::Mirror: {
      // The pattern has period 2: 1.25 becomes 0.75 and -0.25 becomes 0.25.
      float m = std::fmod(std::fabs(t), 2.0f);
      t = m > 1.0f ? 2.0f - m : m;
      break;
    }
  }
  if (t <= stops.front().offset) return stops.front().color;
  if (t >= stops.back().offset) return stops.back().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    // Equal offsets make a hard edge: with 0, 0.5, 0.5, 1, t = 0.5 takes the second stop and
    // anything just above it starts from the third.
    if (t <= stops[i].offset) {
      float span = stops[i].offset - stops[i - 1].offset;
      float k = span > 0.0f ? (t - stops[i - 1].offset) / span : 1.0f;
      return Color::Lerp(stops[i - 1].color, stops[i].color, k);
    }
  }
  return stops.back().color;
}

Color Fill::ColorAt(Vector2 shapePoint) const {
  switch (kind) {
    case FillKind::None: return Color::Clear();
    case FillKind::Solid: return color;
    default: return ColorAtParameter(GradientParameter(shapePoint));
  }
}

}  // namespace engine::vector
