// engine/vector: one drawable shape of the scene model: contours of cubic Bezier
// segments, a fill, a fill rule and an optional stroke.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/vector/fill.h"

namespace engine::vector {

// A cubic Bezier segment. Straight lines are stored as degenerate cubics
// (p1 and p2 on the line, a third of the way from each end).
struct BezierSegment {
  Vector2 p0, p1, p2, p3;

  static BezierSegment Line(Vector2 a, Vector2 b) { return {a, a + (b - a) / 3.0f, b - (b - a) / 3.0f, b}; }
  Vector2 Evaluate(float t) const;
};

// A connected run of segments: each segment starts where the one before ends. When
// `closed`, the last segment ends exactly at the first one's start (the closing line
// is an explicit segment). Fills treat every contour as closed; strokes honour the flag.
struct BezierContour {
  std::vector<BezierSegment> segments;
  bool closed = false;
};

enum class FillRule { NonZero, EvenOdd };
enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

struct Stroke {
  Color color;
  float halfThickness = 0.5f;  // half the stroke width, in the shape's units
  LineJoin join = LineJoin::Miter;
  LineCap cap = LineCap::Butt;
  float miterLimit = 4.0f;     // SVG stroke-miterlimit (ratio of miter length to width)
  // A gradient stroke's paint (resolved like a fill, against the shape's bounds); kind
  // None for a solid stroke. `color` holds the mean of its stops for those who draw
  // strokes in one colour (the game's line art).
  Fill gradient;
};

struct PathProperties {
  std::optional<Stroke> stroke;
};

struct Shape {
  std::vector<BezierContour> contours;
  Fill fill;
  FillRule fillRule = FillRule::NonZero;
  PathProperties pathProps;
};

}  // namespace engine::vector
