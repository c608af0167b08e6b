// Tiles: a quilt of square tiles whose motifs (quarter rounds, diamonds, pinwheels,
// framed squares, four-petal flowers) mirror about the centre, or a kaleidoscope of
// triangles with six-fold colouring.
#pragma once

#include "tools/artwork-generator/composition.h"
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

class TileStyle {
 public:
  // variant 0: square quilt, 1: kaleidoscope of triangles.
  static Composition Generate(KeyedRandom& random, int variant);
};

}  // namespace artgen
