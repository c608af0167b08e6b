// Plain polygon geometry for the artwork tools: points, rings, regions with holes.
// Coordinates are doubles in the artwork's user units (y grows downward, as in SVG).
#pragma once

#include <vector>

namespace artwork {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A closed ring of points; the closing edge from the last point to the first is implied.
using Ring = std::vector<Point>;

struct Bounds {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
  bool Overlaps(const Bounds& o) const {
    return o.minX <= maxX && o.maxX >= minX && o.minY <= maxY && o.maxY >= minY;
  }
};

// A filled area: the first ring is the outline, the others are holes (or further
// outlines); inside means an odd number of rings around the point.
struct Region {
  std::vector<Ring> rings;
};

// Signed area by the shoelace formula (positive for clockwise rings on screen).
double SignedArea(const Ring& ring);
// The area centroid of a ring; its first point when the ring has no area.
Point Centroid(const Ring& ring);
// Area of the region: outline area minus hole areas, assuming holes lie inside.
double Area(const Region& region);
Bounds BoundsOf(const Ring& ring);
Bounds BoundsOf(const Region& region);
// Even-odd inside test over every ring.
bool Contains(const Region& region, Point p);
// Distance from p to the nearest edge of any ring.
double DistanceToEdges(const Region& region, Point p);
// Positive inside, negative outside: the distance to the nearest edge with the sign of
// the inside test.
double SignedDistance(const Region& region, Point p);
// Whether the segment a-b meets the axis-aligned box (inclusive).
bool SegmentTouchesBox(Point a, Point b, const Bounds& box);
// Drops points closer than minStep to their predecessor and collinear runs; keeps at
// least three points when the ring has them.
Ring SimplifyRing(const Ring& ring, double tolerance);

}  // namespace artwork
