// Builds an artwork from stacked shapes: resolves fills (opacity over white, gradients
// kept or flattened to their mean colour), merges near colours, makes the regions flat,
// and places one number marker at each numbered region's pole of inaccessibility.
#pragma once

#include <vector>

#include "tools/artwork-maker/lib/artwork_document.h"
#include "tools/artwork-maker/lib/planar_map.h"

namespace artwork {

struct BuildOptions {
  int maxColors = 24;           // palette size after merging; <= 0 keeps every colour
  double mergeDistance = 2.0;   // CIEDE2000 below which colours always merge
  bool keepGradients = false;   // false: a gradient becomes the solid mean of its stops
  PlanarOptions planar;
  double maxLabelSide = 64.0;   // caps the marker box (0 = as large as fits)
  double simplifyTolerance = 0.05;
  int decimals = 2;  // coordinates are snapped to this many decimals, as written
};

struct BuildReport {
  int inputShapes = 0;
  int shapes = 0;          // regions written
  int numbered = 0;        // regions with a marker
  int paletteSize = 0;     // distinct fills of numbered regions
  int colorsBefore = 0;    // distinct solid colours before merging
  int hidden = 0;          // shapes wholly covered
  int absorbed = 0;        // small regions joined to a neighbour
  int dropped = 0;         // regions left out (isolated and small, or with no inside)
  int smallLabels = 0;     // markers below the game's minimum label size
  double smallestLabel = 0.0;
  double largestMergeDistance = 0.0;
};

class ArtworkBuilder {
 public:
  static ArtworkDocument Build(std::vector<LayeredShape> shapes, std::vector<Gradient> gradients,
                               const BuildOptions& options, BuildReport* report = nullptr);
  // Places the marker of one region; false when the region has no inside point.
  static bool PlaceLabel(ArtworkShape& shape, double maxLabelSide);
};

}  // namespace artwork
