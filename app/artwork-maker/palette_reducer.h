// Merges fill colours perceptually until at most a given number remain: the two
// closest clusters (CIEDE2000 between their colours) join, repeatedly, and a cluster
// keeps the colour of its largest member by area, so every colour left is one the
// artist drew.
#pragma once

#include <vector>

#include "engine/math/color.h"

namespace artwork {

struct WeightedColor {
  engine::Color color;
  double weight = 0.0;  // usually the area covered by the colour
};

struct PaletteReduction {
  std::vector<engine::Color> palette;  // the colours kept
  std::vector<int> mapping;            // input index -> palette index
  double largestMergeDistance = 0.0;   // the widest gap that had to be closed
};

class PaletteReducer {
 public:
  // maxColors <= 0 means no limit; colours closer than mergeDistance always merge.
  static PaletteReduction Reduce(const std::vector<WeightedColor>& colors, int maxColors, double mergeDistance);
};

}  // namespace artwork
