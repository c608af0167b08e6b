// Mandalas: rings of petals, dots and bands around a rosette, with an N-fold symmetry
// chosen by the key, on a square ground with corner ornaments.
#pragma once

#include "tools/artwork-generator/composition.h"
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

class MandalaStyle {
 public:
  static Composition Generate(KeyedRandom& random, int variant);
};

}  // namespace artgen
