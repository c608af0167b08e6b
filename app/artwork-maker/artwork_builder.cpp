#include "app/artwork-maker/artwork_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/artwork-maker/palette_reducer.h"
#include "app/artwork-maker/region_ops.h"

namespace artwork {

namespace {

// The picture lies on white, so a translucent fill shows as its blend with white.
engine::Color OverWhite(const engine::Color& c) {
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

// Simplified and snapped to the precision the file is written with, so markers are
// fitted to the very outline the game will read.
Region Snapped(const Region& region, double tolerance, int decimals) {
  Region out;
  const double grid = std::pow(10.0, decimals);
  for (const Ring& ring : region.rings) {
    Ring simple = tolerance > 0 ? SimplifyRing(ring, tolerance) : ring;
    Ring snapped;
    for (const Point& p : simple) {
      Point q{std::round(p.x * grid) / grid, std::round(p.y * grid) / grid};
      if (snapped.empty() || q.x != snapped.back().x || q.y != snapped.back().y) snapped.push_back(q);
    }
    while (snapped.size() > 1 && snapped.front().x == snapped.back().x && snapped.front().y == snapped.back().y)
      snapped.pop_back();
    if (snapped.size() >= 3 && std::fabs(SignedArea(snapped)) > 1e-6) out.rings.push_back(std::move(snapped));
  }
  return out;
}

// Label sizes: 2^(k/2) (..., 1, 1.41, 2, 2.83, 4, ...), and the cap itself.
double LabelStep(double side, double cap) {
  if (cap > 0.0 && side >= cap) return cap;
  if (side <= 0.0) return side;
  double step = std::pow(2.0, std::floor(std::log2(side) * 2.0 + 1e-9) / 2.0);
  return std::min(step, side);
}

}  // namespace

bool ArtworkBuilder::PlaceLabel(ArtworkShape& shape, double maxLabelSide, Pole* poleOut) {
  Bounds b = BoundsOf(shape.region);
  double precision = std::max(0.02, std::min(b.Width(), b.Height()) / 200.0);
  Pole pole = PoleSearch::Find(shape.region, precision);
  shape.label = LabelBoxFitter::Fit(shape.region, pole, maxLabelSide);
  if (poleOut) *poleOut = pole;
  return shape.label.found;
}

void ArtworkBuilder::EvenLabelSizes(std::vector<ArtworkShape>& shapes, double margin, double cap, double clearance) {
  std::vector<size_t> order;
  std::vector<double> room(shapes.size(), 0.0), area(shapes.size(), 0.0);
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i].numbered || !shapes[i].label.found) continue;
    double fitted = shapes[i].label.Side();
    // Numbers clear of the outline strokes; the smallest regions keep half their box.
    room[i] = std::max(fitted - 2.0 * std::max(margin * fitted, clearance), fitted * 0.5);
    if (cap > 0.0) room[i] = std::min(room[i], cap);
    area[i] = Area(shapes[i].region);
    order.push_back(i);
  }
  // Regions of about one size, as a player sees it: runs of areas without a gap of more
  // than 10 % between neighbours, each at most twice its smallest (one mosaic's stones,
  // one quilt's tiles). A run's label is the step of the room most of it has (its fifth
  // smallest in ten); a member with less room takes its own, smaller step.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area[a] < area[b]; });
  for (size_t first = 0; first < order.size();) {
    size_t last = first + 1;
    while (last < order.size() && area[order[last]] <= area[order[last - 1]] * 1.1 &&
           area[order[last]] <= area[order[first]] * 2.0)
      ++last;
    std::vector<double> rooms;
    for (size_t k = first; k < last; ++k) rooms.push_back(room[order[k]]);
    std::sort(rooms.begin(), rooms.end());
    double common = LabelStep(rooms[rooms.size() / 5], cap);
    for (size_t k = first; k < last; ++k) {
      // On the thousandths the file is written in, so the game reads one size for all.
      double own = std::min(common, LabelStep(room[order[k]], cap));
      double side = std::floor(own * 1000.0 + 1e-6) / 1000.0;
      Bounds& box = shapes[order[k]].label.box;
      double x = std::ceil(((box.minX + box.maxX) / 2.0 - side / 2.0) * 1000.0 - 1e-6) / 1000.0;
      double y = std::ceil(((box.minY + box.maxY) / 2.0 - side / 2.0) * 1000.0 - 1e-6) / 1000.0;
      box = {x, y, x + side, y + side};
    }
    first = last;
  }
}

void ArtworkBuilder::AddStrokes(ArtworkDocument& document, std::vector<ExtraLine> strokes, const BuildOptions& options) {
  for (ExtraLine& line : strokes) {
    if (!options.frame) {
      document.extraLines.push_back(std::move(line));
      continue;
    }
    double h = line.width / 2.0;
    Bounds inner{options.frame->minX + h, options.frame->minY + h, options.frame->maxX - h, options.frame->maxY - h};
    if (inner.Width() <= 0.0 || inner.Height() <= 0.0) continue;
    Ring points = line.points;
    if (line.closed && !points.empty()) points.push_back(points.front());
    for (Ring& part : RegionOps::ClipPolyline(points, inner)) {
      ExtraLine piece = line;
      piece.points = std::move(part);
      piece.closed = false;
      document.extraLines.push_back(std::move(piece));
    }
  }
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
        fill.color = mean;
      }
    }
    if (!fill.IsGradient()) {
      if (fill.color.a < 0.02f) continue;  // invisible
      fill.color = AvoidWhite(OverWhite(fill.color));
    }
    drawn.push_back(std::move(shape));
  }

  // Palette: merge solid colours perceptually, weighted by the area they cover.
  std::vector<WeightedColor> weighted;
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
    solidLimit = std::max(1, solidLimit - static_cast<int>(gradientColors.size()));
  }
  PaletteReduction reduction = PaletteReducer::Reduce(weighted, solidLimit, options.mergeDistance);
  report.largestMergeDistance = reduction.largestMergeDistance;
  for (size_t i = 0; i < drawn.size(); ++i)
    if (colorOf[i] >= 0) drawn[i].fill.color = reduction.palette[reduction.mapping[colorOf[i]]];

  PlanarOptions planar = options.planar;
  if (options.frame) {
    const Bounds& f = *options.frame;
    for (const LayeredShape& shape : drawn) {
      Bounds b = BoundsOf(shape.region);
      if (!b.Overlaps(f)) ++report.outside;
      // Past the frame by more than the importer's single-precision rounding.
      else if (b.minX < f.minX - 0.01 || b.minY < f.minY - 0.01 || b.maxX > f.maxX + 0.01 || b.maxY > f.maxY + 0.01)
        ++report.clipped;
    }
    // On the written grid, so snapping cannot move an edge back past the inset.
    const double grid = std::pow(10.0, options.decimals);
    double inset = std::ceil(options.lineHalfWidth * grid - 1e-9) / grid;
    planar.frame = Bounds{std::ceil(f.minX * grid - 1e-9) / grid + inset, std::ceil(f.minY * grid - 1e-9) / grid + inset,
                          std::floor(f.maxX * grid + 1e-9) / grid - inset, std::floor(f.maxY * grid + 1e-9) / grid - inset};
  }
  // A margin over the radius: snapping to the written precision moves edges a little.
  if (options.fillableRadius > 0.0)
    planar.minRegionWidth = std::max(planar.minRegionWidth, 2.0 * options.fillableRadius * 1.1);
  planar.outlineHalfWidth = options.outlineHalfWidth;
  PlanarStats planarStats;
  std::vector<PlanarPiece> pieces = PlanarMap::Flatten(drawn, planar, &planarStats);
  report.hidden = planarStats.hidden;
  report.absorbed = planarStats.absorbed;
  report.dropped = planarStats.dropped;
  report.outlineShapes = planarStats.outlineShapes;

  document.gradients = std::move(gradients);
  document.decimals = options.decimals;
  std::set<std::string> paletteKeys;
  report.smallestLabel = 0.0;
  bool firstLabel = true;
  double labelCap = options.maxLabelSide;
  // Fitted a little larger when labels keep a margin, so a capped label still gets the cap.
  double fitCap = labelCap > 0.0 && options.evenLabels
                      ? labelCap / (1.0 - 2.0 * options.labelMargin) + 2.0 * options.lineHalfWidth
                      : labelCap;
  bool firstRadius = true;
  for (PlanarPiece& piece : pieces) {
    ArtworkShape shape;
    shape.region = Snapped(piece.region, options.simplifyTolerance, options.decimals);
    if (shape.region.rings.empty()) continue;
    if (piece.lineArt) {
      document.lineFills.push_back({std::move(shape.region), piece.fill.color});
      continue;
    }
    shape.fill = piece.fill;
    shape.numbered = !(!shape.fill.IsGradient() && shape.fill.color.ApproximatelyEquals(engine::Color::Black()));
    if (shape.numbered) {
      Pole pole;
      if (!PlaceLabel(shape, fitCap, &pole)) {
        ++report.dropped;
        continue;
      }
      ++report.numbered;
      if (pole.distance < (options.fillableRadius > 0.0 ? options.fillableRadius : kFillableRadius)) ++report.underRadius;
      if (firstRadius || pole.distance < report.smallestRadius) report.smallestRadius = pole.distance;
      firstRadius = false;
      paletteKeys.insert(HexKey(shape.fill.color));  // the game numbers a gradient by its mean
    }
    document.shapes.push_back(std::move(shape));
  }
  if (options.evenLabels) EvenLabelSizes(document.shapes, options.labelMargin, labelCap, options.lineHalfWidth);
  std::set<long long> sizes;
  for (const ArtworkShape& shape : document.shapes) {
    if (!shape.numbered) continue;
    double side = shape.label.Side();
    if (side < kGameMinimumLabelSize) ++report.smallLabels;
    if (firstLabel || side < report.smallestLabel) report.smallestLabel = side;
    firstLabel = false;
    sizes.insert(std::llround(side * 1000.0));
  }
  report.labelSizes = static_cast<int>(sizes.size());
  report.lineFills = static_cast<int>(document.lineFills.size());
  report.shapes = static_cast<int>(document.shapes.size());
  report.paletteSize = static_cast<int>(paletteKeys.size());
  if (reportOut) *reportOut = report;
  return document;
}

}  // namespace artwork
