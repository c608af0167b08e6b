// The number marker's box: the largest square centred on the pole of inaccessibility
// that lies wholly inside the region.
#pragma once

#include "app/artwork-maker/geometry.h"
#include "app/artwork-maker/pole_search.h"

namespace artwork {

// The label size under which the game enlarges a label box to 0.7 x 0.7 units.
inline constexpr double kGameMinimumLabelSize = 0.7;

struct LabelBox {
  Bounds box;
  bool found = false;  // false when the region has no inside point at all
  double Side() const { return box.Width(); }
};

class LabelBoxFitter {
 public:
  // maxSide caps the square's side (0 = no cap). The square starts at the side that a
  // circle of the pole's distance always holds (distance * sqrt 2) and grows by
  // bisection up to twice the distance, the most any square around that circle can have.
  static LabelBox Fit(const Region& region, const Pole& pole, double maxSide = 0.0);
  // Whether the square lies inside the region: its centre is inside and no edge meets it.
  static bool Fits(const Region& region, const Bounds& box);
};

}  // namespace artwork
