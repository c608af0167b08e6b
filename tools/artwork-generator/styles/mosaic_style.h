// Mosaics: a scene (a sun over rolling hills with flowers in front, or one large
// flower) laid in small stones. The stones are Voronoi cells of a jittered grid, cut
// along the scene's outlines so the motifs read crisply; each stone takes one of its
// motif's shades, as real stones vary. These are the catalogue's largest pictures.
#pragma once

#include "tools/artwork-generator/composition.h"
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

class MosaicStyle {
 public:
  // variant % 3: stone size, about 600, 1,000 or 1,950 shapes; (variant / 3) % 2:
  // 0 sun over the hills, 1 a large flower.
  static Composition Generate(KeyedRandom& random, int variant);
};

}  // namespace artgen
