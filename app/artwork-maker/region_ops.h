// Boolean operations on regions (non-zero fill), for building pictures out of simple
// outlines: a cloud as the union of circles, a motif cut along glass cells.
#pragma once

#include <vector>

#include "app/artwork-maker/geometry.h"

namespace artwork {

class RegionOps {
 public:
  static Region Union(const std::vector<Region>& regions);
  static Region Intersect(const Region& a, const Region& b);
  static Region Difference(const Region& a, const Region& b);
  // The parts of an open polyline inside the box, each an open polyline.
  static std::vector<Ring> ClipPolyline(const Ring& points, const Bounds& box);
};

}  // namespace artwork
