/*
 * Places a square for a region's number around a given pole point. Fit brackets the side between
 * one that the pole's circle holds and twice the pole's distance, and asks Fits about each
 * candidate.
 */
#include "app/artwork-maker/label_box.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

Bounds Square(Point centre, double side) {
  double h = side / 2.0;
  return {centre.x - h, centre.y - h, centre.x + h, centre.y + h};
}

}  // namespace

bool LabelBoxFitter::Fits(const Region& region, const Bounds& box) {
  Point centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
  // Needed because a box wholly outside the region also meets no edge.
  if (!Contains(region, centre)) return false;
  for (const Ring& ring : region.rings) {
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (SegmentTouchesBox(ring[j], ring[i], box)) return false;
  }
  return true;
}

LabelBox LabelBoxFitter::Fit(const Region& region, const Pole& pole, double maxSide) {
  LabelBox result;
  if (pole.distance <= 0.0) return result;
  // A hair under the exact circle so rounding never puts a corner on an edge.
  double low = pole.distance * std::sqrt(2.0) * 0.999;
  double high = pole.distance * 2.0;
  // A cap under both sides makes them equal, which leaves the bisection nothing to narrow.
  if (maxSide > 0.0) {
    low = std::min(low, maxSide);
    high = std::min(high, maxSide);
  }
  if (!Fits(region, Square(pole.point, low))) low *= 0.5;  // degenerate outlines
  if (Fits(region, Square(pole.point, high))) {
    low = high;
  } else {
    // Ten halvings shrink the gap about a thousandfold: for a distance of 10, from about 5.9 to
    // 0.006.
    for (int i = 0; i < 10; ++i) {
      double mid = (low + high) / 2.0;
      if (Fits(region, Square(pole.point, mid)))
        low = mid;
      else
        high = mid;
    }
  }
  result.box = Square(pole.point, low);
  result.found = true;
  return result;
}

}  // namespace artwork
