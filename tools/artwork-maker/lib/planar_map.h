// Turns stacked shapes (later ones cover earlier ones) into flat regions that do not
// overlap, as the game needs: it rearranges the colour layer's groups at random, so
// stacking cannot be relied on. Each shape keeps only what is visible of it; touching
// regions of one fill can be joined; regions too small to tap or to label join the
// neighbour they share the most border with.
#pragma once

#include <vector>

#include "tools/artwork-maker/lib/artwork_document.h"

namespace artwork {

struct PlanarOptions {
  bool mergeTouching = true;    // join touching regions of the same fill (not outlined ones)
  double minRegionArea = 0.0;   // smaller regions join a neighbour (user units squared)
  double minRegionWidth = 0.0;  // regions whose widest inside circle is narrower join too
};

struct PlanarPiece {
  Region region;  // the largest outline first
  Fill fill;
};

struct PlanarStats {
  int hidden = 0;    // shapes wholly covered by later ones
  int absorbed = 0;  // small regions joined to a neighbour
  int dropped = 0;   // small regions with no neighbour, left out
};

class PlanarMap {
 public:
  static std::vector<PlanarPiece> Flatten(const std::vector<LayeredShape>& shapes, const PlanarOptions& options,
                                          PlanarStats* stats = nullptr);
};

}  // namespace artwork
