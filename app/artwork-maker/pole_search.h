// The pole of inaccessibility: the inside point of a region farthest from its edges,
// holes included. Found by a best-first search over square cells, each bounded by its
// centre's distance plus its half diagonal, so cells that cannot beat the best point
// found so far are never split.
#pragma once

#include "app/artwork-maker/geometry.h"

namespace artwork {

struct Pole {
  Point point;
  double distance = 0.0;  // distance to the nearest edge; <= 0 for an empty region
};

class PoleSearch {
 public:
  // precision: the search stops when no cell can improve the distance by more than
  // this; 0 picks one hundredth of the smaller side of the bounds.
  static Pole Find(const Region& region, double precision = 0.0);
};

}  // namespace artwork
