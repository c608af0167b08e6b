/*
 * Build turns stacked shapes into an artwork document in a fixed chain: fills are resolved, near
 * colours merged, shapes flattened into separate regions, outlines snapped to the file's precision
 * and markers fitted. Colours are settled before flattening, because flattening may join touching
 * regions of one fill. Solid black stays outside both the palette and the numbering. Counts gather
 * in a local report, which is copied out at the end if the caller asked for it.
 */
#include "tools/artwork-maker/lib/artwork_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/artwork-maker/lib/palette_reducer.h"
#include "tools/artwork-maker/lib/pole_search.h"

namespace artwork {

namespace {

// The picture lies on white, so a translucent fill shows as its blend with white.
engine::Color OverWhite(const engine::Color& c) {
  // Each channel moves towards 1 as alpha falls: black at alpha 0.25 becomes the opaque grey 0.75.
  float a = std::clamp(c.a, 0.0f, 1.0f);
  return {c.r * a + (1 - a), c.g * a + (1 - a), c.b * a + (1 - a), 1.0f};
}

// Opaque white is a fixed colour in the game that sometimes gets a number and sometimes
// not (its colour variants); one step below white always gets one.
engine::Color AvoidWhite(const engine::Color& c) {
  if (c.ApproximatelyEquals(engine::Color::White())) return {254.0f / 255.0f, 254.0f / 255.0f, 254.0f / 255.0f, 1.0f};
  return c;
}

std::string HexKey(const engine::Color& c) { return c.ToHexRGB(); }

}  // namespace

bool ArtworkBuilder::PlaceLabel(ArtworkShape& shape, double maxLabelSide) {
  Bounds b = BoundsOf(shape.region);
  // The search is as fine as 1/200 of the shorter side, but not finer than 0.02 units: a 100 by 40
  // region uses 0.2, while a 3 by 2 one would get 0.01 and is held at 0.02.
  double precision = std::max(0.02, std::min(b.Width(), b.Height()) / 200.0);
  Pole pole = PoleSearch::Find(shape.region, precision);
  shape.label = LabelBoxFitter::Fit(shape.region, pole, maxLabelSide);
  return shape.label.found;
}

ArtworkDocument ArtworkBuilder::Build(std::vector<LayeredShape> shapes, std::vector<Gradient> gradients,
                                      const BuildOptions& options, BuildReport* reportOut) {
  BuildReport report;
  report.inputShapes = static_cast<int>(shapes.size());
  ArtworkDocument document;

  // Fills: gradients kept or flattened, opacity resolved, white nudged.
  std::vector<LayeredShape> drawn;
  for (LayeredShape& shape : shapes) {
    Fill& fill = shape.fill;
    if (fill.IsGradient()) {
      if (fill.gradient >= static_cast<int>(gradients.size())) continue;
      const Gradient& g = gradients[fill.gradient];
      engine::Color mean = g.MeanColor();
      if (!options.keepGradients || g.stops.empty()) {
        fill.gradient = -1;
        fill.color = mean;
      } else {
        // A kept gradient still carries its mean colour, which the palette limit and the palette
        // count below use as its key.
        fill.color = mean;
      }
    }
    if (!fill.IsGradient()) {
      if (fill.color.a < 0.02f) continue;  // invisible
      // Blending comes first: half-transparent white turns into opaque white only here, and must
      // then be nudged. The visibility test above has to precede it, since blending sets alpha to
      // 1.
      fill.color = AvoidWhite(OverWhite(fill.color));
    }
    drawn.push_back(std::move(shape));
  }

  // Palette: merge solid colours perceptually, weighted by the area they cover.
  std::vector<WeightedColor> weighted;
  // Links each drawn shape to its entry in weighted; -1 marks gradients and solid black, which
  // keep their fill. Red, black, blue gives 0, -1, 1.
  std::vector<int> colorOf(drawn.size(), -1);
  std::set<std::string> distinct;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Fill& fill = drawn[i].fill;
    if (fill.IsGradient() || fill.color.ApproximatelyEquals(engine::Color::Black())) continue;
    colorOf[i] = static_cast<int>(weighted.size());
    weighted.push_back({fill.color, Area(drawn[i].region)});
    distinct.insert(HexKey(fill.color));
  }
  report.colorsBefore = static_cast<int>(distinct.size());
  int solidLimit = options.maxColors;
  if (options.keepGradients && solidLimit > 0) {
    std::set<std::string> gradientColors;
    for (const LayeredShape& s : drawn)
      if (s.fill.IsGradient()) gradientColors.insert(HexKey(s.fill.color));
    // Kept gradients use up palette places: a limit of 24 with 3 gradient means leaves 21 for
    // solid colours. The floor of 1 matters because zero would mean no limit.
    solidLimit = std::max(1, solidLimit - static_cast<int>(gradientColors.size()));
  }
  PaletteReduction reduction = PaletteReducer::Reduce(weighted, solidLimit, options.mergeDistance);
  report.largestMergeDistance = reduction.largestMergeDistance;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (colorOf[i] >= 0) drawn[i].fill.color = reduction.palette[reduction.mapping[colorOf[i]]];

  PlanarStats planarStats;
  std::vector<PlanarPiece> pieces = PlanarMap::Flatten(drawn, options.planar, &planarStats);
  report.hidden = planarStats.hidden;
  report.absorbed = planarStats.absorbed;
  report.dropped = planarStats.dropped;

  document.gradients = std::move(gradients);
  document.decimals = options.decimals;
  std::set<std::string> paletteKeys;
  report.smallestLabel = 0.0;
  bool firstLabel = true;
  for (PlanarPiece& piece : pieces) {
    ArtworkShape shape;
    for (Ring& ring : piece.region.rings) {
      Ring simple = options.simplifyTolerance > 0 ? SimplifyRing(ring, options.simplifyTolerance) : ring;
      // Snap to the precision the file is written with, so markers are fitted to the
      // very outline the game will read.
      Ring snapped;
      const double grid = std::pow(10.0, options.decimals);
      for (const Point& p : simple) {
        Point q{std::round(p.x * grid) / grid, std::round(p.y * grid) / grid};
        // Points that round to the same spot collapse into one: with two decimals, x values 1.001
        // and 1.004 both become 1.
        if (snapped.empty() || q.x != snapped.back().x || q.y != snapped.back().y) snapped.push_back(q);
      }
      // The ring closes by itself, so a last point equal to the first would add an edge of no
      // length.
      while (snapped.size() > 1 && snapped.front().x == snapped.back().x && snapped.front().y == snapped.back().y)
        snapped.pop_back();
      if (snapped.size() >= 3 && std::fabs(SignedArea(snapped)) > 1e-6) shape.region.rings.push_back(std::move(snapped));
    }
    if (shape.region.rings.empty()) continue;
    shape.fill = piece.fill;
    // Only solid black goes without a number; a gradient is numbered even if its mean is black.
    shape.numbered = !(!shape.fill.IsGradient() && shape.fill.color.ApproximatelyEquals(engine::Color::Black()));
    if (shape.numbered) {
      if (!PlaceLabel(shape, options.maxLabelSide)) {
        // A region with no place for a marker is left out of the artwork rather than kept without
        // a number. This adds to the regions the flattening already dropped.
        ++report.dropped;
        continue;
      }
      ++report.numbered;
      double side = shape.label.Side();
      if (side < kGameMinimumLabelSize) ++report.smallLabels;
      if (firstLabel || side < report.smallestLabel) report.smallestLabel = side;
      firstLabel = false;
      paletteKeys.insert(HexKey(shape.fill.color));  // the game numbers a gradient by its mean
    }
    document.shapes.push_back(std::move(shape));
  }
  report.shapes = static_cast<int>(document.shapes.size());
  report.paletteSize = static_cast<int>(paletteKeys.size());
  if (reportOut) *reportOut = report;
  return document;
}

}  // namespace artwork
