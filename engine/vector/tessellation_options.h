// engine/vector: how finely curves are cut into line segments.
#pragma once

#include <limits>

namespace engine::vector {

// The largest float means "no limit" for the first three. Distances are in the units
// of the tessellated output (after the node's transform).
struct TessellationOptions {
  static constexpr float kNoLimit = std::numeric_limits<float>::max();

  float stepDistance = kNoLimit;         // max distance between successive points along a curve
  float maxCordDeviation = kNoLimit;     // max distance of the curve from each chord
  float maxTanAngleDeviation = kNoLimit; // max tangent turn between points, radians (capped at pi/2)
  float samplingStepSize = 0.1f;         // curve parameter step (0..1] used to test the limits
  // Strokes with a gradient paint are drawn with it (white vertices, uvs, the gradient as
  // the geometry's fill) instead of in its mean colour. Off for the game, whose line
  // material has no gradient texture; the render tool turns it on.
  bool gradientStrokes = false;
};

}  // namespace engine::vector
