// engine/vector: how a shape's inside is painted (none, solid colour, linear or radial
// gradient). Colours are float RGBA in 0..1 with every opacity already multiplied in.
#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector2.h"

namespace engine::vector {

enum class FillKind { None, Solid, LinearGradient, RadialGradient };

// What a gradient does past its ends (SVG spreadMethod pad / repeat / reflect).
enum class GradientAddressing { Clamp, Repeat, Mirror };

struct GradientStop {
  Color color;
  float offset = 0.0f;  // 0..1, never decreasing along the list
};

// A fill. Gradient geometry is given in gradient space; `gradientTransform` maps
// gradient space to the shape's own space (the SVG gradientTransform, with
// objectBoundingBox units already resolved against the shape's bounds).
struct Fill {
  FillKind kind = FillKind::None;
  Color color;                       // Solid
  std::vector<GradientStop> stops;   // gradients: at least two stops
  Matrix2D gradientTransform;        // gradient space -> shape space
  GradientAddressing addressing = GradientAddressing::Clamp;
  Vector2 start{0, 0}, end{1, 0};    // LinearGradient: t = 0 at start, 1 at end
  // RadialGradient, as SVG 2 and canvas draw it: the circles from (focus, focalRadius) at
  // t = 0 to (center, radius) at t = 1; a point takes the largest t whose circle passes
  // through it with a radius of at least 0. A focal circle not inside the end circle
  // makes a cone, and points outside the cone are not painted.
  Vector2 center{0, 0}, focus{0, 0};
  float radius = 1.0f;
  float focalRadius = 0.0f;

  static Fill None() { return {}; }
  static Fill Solid(Color c) {
    Fill f;
    f.kind = FillKind::Solid;
    f.color = c;
    return f;
  }
  bool IsGradient() const { return kind == FillKind::LinearGradient || kind == FillKind::RadialGradient; }

  // The gradient parameter at a point of shape space, before addressing (may be
  // outside 0..1). 0 for fills that are not gradients; 1 where a radial gradient does
  // not paint.
  float GradientParameter(Vector2 shapePoint) const;
  // The same, false where a radial gradient's circles never pass (outside its cone).
  bool TryGradientParameter(Vector2 shapePoint, float& t) const;
  // The painted colour at a point of shape space (the solid colour, transparent for None).
  Color ColorAt(Vector2 shapePoint) const;
  // The same at a point of gradient space (shape space through the inverse of
  // gradientTransform), for callers that map many points and invert once.
  Color ColorAtGradientPoint(Vector2 gradientPoint) const;
  // The colour of a gradient at parameter t after addressing.
  Color ColorAtParameter(float t) const;
};

}  // namespace engine::vector
