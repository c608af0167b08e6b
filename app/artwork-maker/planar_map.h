// Turns stacked shapes (later ones cover earlier ones) into flat regions that do not
// overlap, as the game needs: it rearranges the colour layer's groups at random, so
// stacking cannot be relied on. Each shape keeps only what is visible of it; touching
// regions of one fill can be joined; everything is clipped to the frame; dark thin
// pieces that trace the edges of others (outlines drawn as fills) become line art;
// regions too small to tap or to label join the neighbour they share the most border
// with.
#pragma once

#include <optional>
#include <vector>

#include "app/artwork-maker/artwork_document.h"

namespace artwork {

struct PlanarOptions {
  bool mergeTouching = true;    // join touching regions of the same fill (not outlined ones)
  double minRegionArea = 0.0;   // smaller regions join a neighbour (user units squared)
  double minRegionWidth = 0.0;  // regions whose widest inside circle is narrower join too
  std::optional<Bounds> frame;  // nothing reaches past it
  // > 0: dark pieces whose widest inside circle has at most this radius, that are long
  // (at least kOutlineLength times their width) and run along other pieces, are line art.
  double outlineHalfWidth = 0.0;
};

struct PlanarPiece {
  Region region;  // the largest outline first
  Fill fill;
  bool lineArt = false;  // drawn with the lines in its own colour, not a region to fill
};

struct PlanarStats {
  int hidden = 0;         // shapes wholly covered by later ones
  int absorbed = 0;       // small regions joined to a neighbour
  int dropped = 0;        // small regions with no neighbour, left out
  int outlineShapes = 0;  // source shapes that became line art (some piece of them)
  int outlinePieces = 0;  // pieces that became line art, small ones joined to them included
};

class PlanarMap {
 public:
  static std::vector<PlanarPiece> Flatten(const std::vector<LayeredShape>& shapes, const PlanarOptions& options,
                                          PlanarStats* stats = nullptr);
};

}  // namespace artwork
