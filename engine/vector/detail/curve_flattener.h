// Internal: cuts cubic contours into polylines under the limits of TessellationOptions.
#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/vector/shape.h"

namespace engine::vector::detail {

// Limits in the contour's own units (the tessellator scales them by the transform).
struct FlattenLimits {
  float stepDistance;
  float maxCordDeviation;
  float maxTanAngle;   // radians, already capped
  float samplingStep;  // 0..1
};

// The tessellator's own cap on the tangent angle between points.
constexpr float kMaxTangentAngle = 1.5707963f;

// Appends the points of a contour: the start point, then the end of each piece.
// Consecutive equal points are not repeated. A closed contour ends on its start point.
void FlattenContour(const BezierContour& contour, const FlattenLimits& limits, std::vector<Vector2>& out);

}  // namespace engine::vector::detail
