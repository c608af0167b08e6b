// Builds an artwork from stacked shapes: resolves fills (opacity over white, gradients
// kept or flattened to their mean colour), merges near colours, clips to the frame,
// makes the regions flat, turns outlines drawn as fills into line art, joins pieces too
// small to tap, and places one number marker at each numbered region's pole of
// inaccessibility, in a few even sizes.
#pragma once

#include <optional>
#include <vector>

#include "app/artwork-maker/artwork_document.h"
#include "app/artwork-maker/planar_map.h"
#include "app/artwork-maker/pole_search.h"

namespace artwork {

// The smallest inscribed circle a numbered region may have, in units of a 512-wide
// picture: 48 px across on a 1080 x 1920 screen at the camera's closest zoom (0.04 of the
// full view, whose size is the picture width there), where 23.04 units span 1080 px.
inline constexpr double kFillableRadius = 0.512;

struct BuildOptions {
  int maxColors = 24;           // palette size after merging; <= 0 keeps every colour
  double mergeDistance = 2.0;   // CIEDE2000 below which colours always merge
  bool keepGradients = false;   // false: a gradient becomes the solid mean of its stops
  PlanarOptions planar;
  double maxLabelSide = 64.0;   // caps the marker box (0 = as large as fits)
  double simplifyTolerance = 0.05;
  int decimals = 2;  // coordinates are snapped to this many decimals, as written
  // Every region and line is clipped to the frame (none: left as drawn).
  std::optional<Bounds> frame = Bounds{0.0, 0.0, 512.0, 512.0};
  // Half the width of the region outlines: regions stop this far short of the frame, so
  // their strokes stay inside it, and labels keep at least this far from the edges.
  double lineHalfWidth = 0.5;
  // Numbered regions whose widest inside circle is smaller join a neighbour (0 = off).
  double fillableRadius = kFillableRadius;
  // Dark pieces about twice this wide or thinner that trace other pieces become line art
  // (0 = off).
  double outlineHalfWidth = 4.5;
  // Labels of regions of about one size share one size from a few steps, and keep this
  // share of the box that would fit (at least lineHalfWidth) free on every side (false:
  // the largest box that fits).
  bool evenLabels = true;
  double labelMargin = 0.1;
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
  int clipped = 0;         // shapes cut by the frame
  int outside = 0;         // shapes wholly outside the frame
  int outlineShapes = 0;   // source shapes turned into line art
  int lineFills = 0;       // filled shapes of the line art
  int underRadius = 0;     // numbered regions, as written, whose inside circle is below the fillable radius
  double smallestRadius = 0.0;  // of the numbered regions, as written
  int labelSizes = 0;      // distinct marker sizes
};

class ArtworkBuilder {
 public:
  static ArtworkDocument Build(std::vector<LayeredShape> shapes, std::vector<Gradient> gradients,
                               const BuildOptions& options, BuildReport* report = nullptr);
  // Places the marker of one region; false when the region has no inside point. With
  // pole, returns the region's pole of inaccessibility.
  static bool PlaceLabel(ArtworkShape& shape, double maxLabelSide, Pole* pole = nullptr);
  // Gives the markers of regions of about one size one size, from the steps 2^(k/2) and
  // the cap, each shrunk about its centre to keep `margin` of its fitted side, and at
  // least `clearance`, free on every side (half its side at most).
  static void EvenLabelSizes(std::vector<ArtworkShape>& shapes, double margin, double cap, double clearance = 0.0);
  // The source drawing's strokes, clipped to the frame less each stroke's half width.
  static void AddStrokes(ArtworkDocument& document, std::vector<ExtraLine> strokes, const BuildOptions& options);
};

}  // namespace artwork
