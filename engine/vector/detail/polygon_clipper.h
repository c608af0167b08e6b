// Internal: polygon boolean operations for clip paths (Clipper underneath). Curves are
// flattened finely (relative to the size of what is flattened) before clipping; shapes a
// clip leaves whole keep their original curves.
#pragma once

#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/math/vector2.h"
#include "engine/vector/shape.h"

namespace engine::vector::detail {

// An area: closed rings that are disjoint under the nonzero rule (outer rings one way,
// holes the other). No rings is the empty area.
struct ClipRegion {
  std::vector<std::vector<Vector2>> rings;

  bool Empty() const { return rings.empty(); }
  ClipRegion Transformed(const Matrix2D& m) const;
};

// What clipping did to a shape.
enum class ClipOutcome { Unchanged, Changed, Removed };

class PolygonClipper {
 public:
  // The area the contours (all taken as closed) cover under the rule, after `transform`.
  static ClipRegion FromContours(const std::vector<BezierContour>& contours, const Matrix2D& transform, FillRule rule);
  static ClipRegion Intersect(const ClipRegion& a, const ClipRegion& b);
  static ClipRegion Union(const std::vector<ClipRegion>& parts);
  // Clips a shape (region in the shape's own space). A cut fill gets line contours under
  // the nonzero rule; a stroke on a cut shape becomes its own filled shape, appended to
  // `strokeShapes`, since the stroke must not follow the cut edge. Removed: nothing of
  // the shape is left (its contours and stroke are cleared).
  static ClipOutcome ClipShape(Shape& shape, const ClipRegion& region, std::vector<Shape>& strokeShapes);
  // Line contours (closed) for the rings of a region.
  static std::vector<BezierContour> ToContours(const ClipRegion& region);
};

}  // namespace engine::vector::detail
