/*
 * Finds the colour a fill shows at a point. Shape-space points go through the inverse of
 * gradientTransform, ParameterAt turns the gradient-space point into a parameter t, and
 * ColorAtParameter applies addressing and blends the two stops around it. A false result from the
 * parameter step means the radial gradient does not paint there, which the colour methods turn
 * into transparent.
 */
#include "engine/vector/fill.h"

#include <algorithm>
#include <cmath>

namespace engine::vector {

float Fill::GradientParameter(Vector2 shapePoint) const {
  float t = 1.0f;
  return TryGradientParameter(shapePoint, t) ? t : 1.0f;
}

namespace {

// The gradient parameter at a point of gradient space; false outside a radial cone.
bool ParameterAt(const Fill& fill, Vector2 p, float& t) {
  const Vector2 start = fill.start, end = fill.end, center = fill.center, focus = fill.focus;
  const float radius = fill.radius, focalRadius = fill.focalRadius;
  if (fill.kind == FillKind::LinearGradient) {
    Vector2 d = end - start;
    float len2 = d.SqrMagnitude();
    t = 1.0f;
    if (len2 <= 0.0f) return true;  // SVG: a zero-length vector paints the last stop
    t = Vector2::Dot(p - start, d) / len2;
    return true;
  }
  t = 1.0f;
  if (radius <= 0.0f) return true;
  // |p - (focus + t cd)| = focalRadius + t dr, solved for t: a t^2 - 2 b t + c = 0.
  double cdx = double(center.x) - focus.x, cdy = double(center.y) - focus.y;
  double dr = double(radius) - focalRadius, fr = focalRadius;
  double px = double(p.x) - focus.x, py = double(p.y) - focus.y;
  // Negative when the focal circle lies inside the end circle. With both centres at 0, radius 2,
  // focalRadius 0 and p = (1, 0): a = -4, b = 0, c = 1, so the roots are -0.5 and 0.5.
  double a = cdx * cdx + cdy * cdy - dr * dr;
  double b = px * cdx + py * cdy + fr * dr;
  double c = px * px + py * py - fr * fr;
  // The isfinite test also drops the 0/0 that arises when both circles are the same.
  auto usable = [&](double v) { return std::isfinite(v) && fr + v * dr >= 0; };
  // The quadratic term vanishes here, so the linear rest, 2 b t = c, is solved instead of dividing
  // by a.
  if (std::fabs(a) < 1e-9 * (cdx * cdx + cdy * cdy + dr * dr)) {
    if (b == 0) return false;
    double v = c / (2 * b);
    if (!usable(v)) return false;
    t = float(v);
    return true;
  }
  double disc = b * b - a * c;
  if (disc < 0) return false;
  double root = std::sqrt(disc);
  double hi = (b + root) / a, lo = (b - root) / a;
  // A negative a reverses the order of the roots, and the larger must be tried first.
  if (hi < lo) std::swap(hi, lo);
  if (usable(hi)) t = float(hi);
  else if (usable(lo)) t = float(lo);
  else return false;
  return true;
}

}  // namespace

bool Fill::TryGradientParameter(Vector2 shapePoint, float& t) const {
  t = 0.0f;
  if (!IsGradient()) return true;
  return ParameterAt(*this, gradientTransform.Inverse().MultiplyPoint(shapePoint), t);
}

Color Fill::ColorAtParameter(float t) const {
  if (stops.empty()) return color;
  if (!std::isfinite(t)) t = 0.0f;
  switch (addressing) {
    case GradientAddressing::Clamp: t = std::clamp(t, 0.0f, 1.0f); break;
    // Takes -0.25 to 0.75.
    case GradientAddressing::Repeat: t = t - std::floor(t); break;
    case GradientAddressing::Mirror: {
      float m = std::fmod(std::fabs(t), 2.0f);
      // Takes 1.25 to 0.75.
      t = m > 1.0f ? 2.0f - m : m;
      break;
    }
  }
  if (t <= stops.front().offset) return stops.front().color;
  if (t >= stops.back().offset) return stops.back().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    // Where two stops share an offset, t exactly there takes the first one's colour and anything
    // beyond starts from the second, which gives a hard edge.
    if (t <= stops[i].offset) {
      float span = stops[i].offset - stops[i - 1].offset;
      float k = span > 0.0f ? (t - stops[i - 1].offset) / span : 1.0f;
      return Color::Lerp(stops[i - 1].color, stops[i].color, k);
    }
  }
  return stops.back().color;
}

Color Fill::ColorAtGradientPoint(Vector2 gradientPoint) const {
  if (!IsGradient()) return kind == FillKind::Solid ? color : Color::Clear();
  float t = 0.0f;
  return ParameterAt(*this, gradientPoint, t) ? ColorAtParameter(t) : Color::Clear();
}

Color Fill::ColorAt(Vector2 shapePoint) const {
  switch (kind) {
    case FillKind::None: return Color::Clear();
    case FillKind::Solid: return color;
    default: {
      float t = 0.0f;
      return TryGradientParameter(shapePoint, t) ? ColorAtParameter(t) : Color::Clear();
    }
  }
}

}  // namespace engine::vector
