// Geometric landscapes: a banded sky with sun or moon, ranges of faceted mountains
// that pale with distance, a wooded hill and sometimes a lake. The variant picks the
// time of day (0 dawn, 1 day, 2 sunset, 3 dusk, 4 night), so one key told at five
// times makes a story.
#pragma once

#include "tools/artwork-generator/composition.h"
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

class LandscapeStyle {
 public:
  static Composition Generate(KeyedRandom& random, int variant);
};

}  // namespace artgen
