// Finds which of many flat regions holds a point, fast enough for the small-region
// joining of maps with thousands of regions and outlines of thousands of points.
// Answers are exactly those of ClipperLib::PointInPolygon (a point on a border counts
// as inside), so the joins do not depend on the index: a grid over the regions'
// bounds picks the candidates, and each long outline keeps its edges in horizontal
// bands, since only edges spanning the point's height can change the answer.
#pragma once

#include <polyclipping/clipper.hpp>

#include <cstddef>
#include <vector>

#include "app/artwork-maker/geometry.h"

namespace artwork {

class RegionLocator {
 public:
  // regions[i] are the outlines of region i (inside = an odd count of outlines around
  // the point), bounds[i] its bounds in the units Candidates is asked in. The paths
  // must outlive the locator.
  RegionLocator(const std::vector<const ClipperLib::Paths*>& regions, const std::vector<Bounds>& bounds);

  // Regions whose bounds may hold the point, in ascending order.
  const std::vector<size_t>& Candidates(Point p) const;
  bool Contains(size_t region, const ClipperLib::IntPoint& p) const;

 private:
  // Horizontal bands over a range of heights, each listing the items that span it.
  struct Bands {
    ClipperLib::cInt minY = 0, maxY = 0;
    double height = 0.0;  // 0: no bands, look at every item
    std::vector<std::vector<size_t>> items;
    void Build(ClipperLib::cInt low, ClipperLib::cInt high, size_t count);
    void Add(size_t item, ClipperLib::cInt low, ClipperLib::cInt high);
    const std::vector<size_t>* At(ClipperLib::cInt y) const;  // null outside the range
  };
  struct Outline {
    const ClipperLib::Path* path = nullptr;
    ClipperLib::cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
    Bands edges;  // edge i ends at point i
  };
  struct Outlines {
    std::vector<Outline> list;
    Bands bands;  // for regions of many outlines (a sea full of islands)
  };
  size_t CellOf(double value, double origin, double size, size_t count) const;
  // 0 outside, 1 inside, -1 on the border, as ClipperLib::PointInPolygon.
  static int Locate(const Outline& outline, const ClipperLib::IntPoint& p);

  std::vector<Outlines> outlines;
  std::vector<std::vector<size_t>> cells;
  Bounds all;
  size_t columns = 1, rows = 1;
  double cellWidth = 1.0, cellHeight = 1.0;
};

}  // namespace artwork
