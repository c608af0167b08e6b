// Stained glass: a rose window of symmetric rings of glass, or an arched panel whose
// glass cells are cut along a flower or a sun motif, all in dark lead lines.
#pragma once

#include "tools/artwork-generator/composition.h"
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

class StainedGlassStyle {
 public:
  // variant 0: rose window, 1: arched panel with a flower, 2: arched panel with a sun.
  static Composition Generate(KeyedRandom& random, int variant);
};

}  // namespace artgen
