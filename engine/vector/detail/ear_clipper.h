// Internal: triangulates one closed contour by ear clipping, but only after proving the
// contour simple: no two edges cross, touch or come within the tolerance of each other
// (neighbouring edges only meet at their shared corner and never fold back). On such a
// contour the sweep would split nothing, so both give the same cover; anything else is
// refused and left to the sweep. Ears are found with the remaining corners kept in
// z-order (Morton order of the quantised position), so the test of an ear only visits
// corners near its triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"

namespace engine::vector::detail {

class EarClipper {
 public:
  struct Point {
    double x, y;
  };

  // Appends the contour's points and its triangles (counter-clockwise in raw x, y values;
  // indices offset by the vertices already in `vertices`). `ring` has no repeated
  // neighbours and no closing duplicate. False, with nothing appended, when the contour
  // is not proven simple, has more corners than ear clipping is quick for, or ear
  // clipping stalls (rounding on a near-degenerate contour).
  bool Triangulate(const std::vector<Point>& ring, double tolerance, std::vector<Vector2>& vertices,
                   std::vector<uint32_t>& indices);

 private:
  bool IsSimple(const std::vector<Point>& ring, double tolerance);
  void BuildZOrder(const std::vector<Point>& ring);
  bool IsEar(int b);
  bool Clip(uint32_t base, std::vector<uint32_t>& indices);
  bool ClipSmall(uint32_t base, std::vector<uint32_t>& indices);
  void Remove(int v);

  // Scratch state, reused between calls.
  struct EdgeBox {
    double minX, maxX, minY, maxY;
    int edge;
  };
  std::vector<EdgeBox> boxes;
  std::vector<Point> points;           // in walking order: counter-clockwise
  std::vector<int> next, prev;         // the remaining contour
  std::vector<int> nextZ, prevZ;       // the remaining corners in z-order (-1 ends)
  std::vector<uint32_t> z;
  std::vector<std::pair<uint32_t, int>> zOrder;
  std::vector<uint32_t> outIndex;      // walking order -> index among the appended vertices
  bool useZOrder = false;
  long visitsLeft = 0;                 // corners an ear test may still look at
  double zMinX = 0, zMinY = 0, zScale = 0;
};

}  // namespace engine::vector::detail
