// Internal: SVG path data and the basic shapes -> contours of absolute cubics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/shape.h"

namespace engine::vector::detail {

struct PathDataResult {
  std::vector<BezierContour> contours;
  std::string error;  // set when the data stopped being valid; contours hold what came before
};

// Parses "d". As browsers do, everything up to the first error is kept.
PathDataResult ParsePathData(std::string_view d);

// Appends the cubics of an SVG elliptical arc from `from` to `to`.
void AppendArc(std::vector<BezierSegment>& out, Vector2 from, float rx, float ry, float xAxisRotationDegrees,
               bool largeArc, bool sweep, Vector2 to);

BezierContour RectangleContour(float x, float y, float width, float height, float rx, float ry);
BezierContour EllipseContour(float cx, float cy, float rx, float ry);
BezierContour PolylineContour(const std::vector<float>& points, bool closed);

}  // namespace engine::vector::detail
