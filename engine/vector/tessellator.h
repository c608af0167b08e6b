// engine/vector: scene -> geometry. Fills: sweep-line monotone decomposition that
// resolves self-intersections and both fill rules; strokes: joins and caps.
#pragma once

#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/vector/geometry.h"
#include "engine/vector/scene.h"
#include "engine/vector/tessellation_options.h"

namespace engine::vector {

class Tessellator {
 public:
  // Every shape of the scene, depth first in document order; each node's transform is
  // composed with its ancestors'. A shape gives its fill geometry, then its stroke.
  static std::vector<Geometry> TessellateScene(const Scene& scene, const TessellationOptions& options);
  // One node with `transform` standing for its own (its node transform is not applied);
  // children, when recurse, get transform * child.transform.
  static std::vector<Geometry> TessellateNode(const SceneNode& node, const Matrix2D& transform,
                                              const TessellationOptions& options, bool recurse);
  // One shape placed by `transform`; appends 0..2 geometries (fill, stroke) to out.
  static void TessellateShape(const Shape& shape, const Matrix2D& transform, const TessellationOptions& options,
                              std::vector<Geometry>& out);
};

}  // namespace engine::vector
