/*
 * Builds a mosaic as an ordered list of filled shapes. Generate first collects the motifs of the
 * scene from back to front, then turns jittered grid points into Voronoi stones. For each stone it
 * adds the whole cell in a ground colour, followed by the part of the cell inside each motif, so
 * the order of the motif list carries the layering. Both stages draw from the same random source,
 * so adding or moving a draw changes what the later ones yield.
 */
#include "tools/artwork-generator/styles/mosaic_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artwork-generator/palette_library.h"
#include "tools/artwork-generator/shape_kit.h"
#include "app/artwork-maker/region_ops.h"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
using artwork::RegionOps;
using engine::Color;
using PL = PaletteLibrary;

struct Motif {
  Region region;
  std::vector<Color> shades;
};

double Lightness(const Color& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// A shade with two lighter and darker neighbours, the stones of one motif.
std::vector<Color> Stones(const Color& c, double spread) {
  return {c, PL::Shade(c, spread), PL::Shade(c, -spread)};
}

// The land under a wavy top edge, from the left to the right of the canvas.
Region Hill(KeyedRandom& random, double baseY, double amplitude) {
  double waves = random.Uniform(0.8, 1.8), phase = random.Uniform(0, 2 * kPi);
  Ring ring;
  for (int i = 0; i <= 48; ++i) {
    double x = kCanvas * i / 48.0;
    // y grows downward, so subtracting the sine raises a crest. With baseY 300 and amplitude 34
    // the edge stays between 266 and 334.
    ring.push_back({x, baseY - amplitude * std::sin(phase + waves * kPi * x / kCanvas)});
  }
  ring.push_back({kCanvas, kCanvas});
  ring.push_back({0, kCanvas});
  return ShapeKit::Single(std::move(ring));
}

void AddFlower(std::vector<Motif>& motifs, Point centre, double size, int petals, double twist, const Color& petal,
               const Color& heart) {
  // The petals become one region, so a stone lying across two overlapping petals yields one piece
  // in one shade, not a piece per petal.
  std::vector<Region> parts;
  for (int i = 0; i < petals; ++i)
    parts.push_back(ShapeKit::Single(ShapeKit::Petal(centre, twist + 2 * kPi * i / petals, size * 0.2, size, 0.45, 0.55)));
  motifs.push_back({RegionOps::Union(parts), Stones(petal, 7)});
  motifs.push_back({ShapeKit::Single(ShapeKit::Circle(centre, size * 0.3, 32)), Stones(heart, 6)});
}

}  // namespace

Composition MosaicStyle::Generate(KeyedRandom& random, int variant) {
  const NamedPalette& palette = PaletteLibrary::ByIndex(static_cast<size_t>(random.Int(0, 63)));
  std::vector<Color> p = palette.colors;
  // Sorted dark to light, so an index stands for a tone whichever palette was drawn, with p[0] the
  // darkest. The code reads up to p[6], so a palette needs at least seven colours.
  std::sort(p.begin(), p.end(), [](const Color& a, const Color& b) { return Lightness(a) < Lightness(b); });
  // The second remainder keeps the index within 0 to 2 for negative variants: -1 % 3 is -1, which
  // becomes 2. Variant 4 gives size 1 and, as 4 / 3 is 1, the flower.
  int size = ((variant % 3) + 3) % 3;
  bool flower = (variant / 3) % 2 == 1;
  const double spacing[] = {24.0, 18.0, 13.0};

  Composition c;
  std::vector<Motif> motifs;
  // The ground: light stones from the two lightest colours, darker toward the bottom.
  std::vector<Color> ground = PL::Ramp({PL::Shade(p[6], 6), p[5], PL::Mix(p[5], p[4], 0.5)}, 4);
  if (flower) {
    c.title = "Flower mosaic";
    const Point centre{kCanvas / 2 + random.Uniform(-20, 20), kCanvas / 2 + random.Uniform(-20, 20)};
    int petals = random.Pick(std::vector<int>{6, 8, 10});
    double twist = random.Uniform(0, kPi);
    std::vector<Region> leaves;
    for (int i = 0; i < petals; ++i)
      leaves.push_back(ShapeKit::Single(
          ShapeKit::Petal(centre, twist + kPi / petals + 2 * kPi * i / petals, 60, 236, 0.22, 0.5)));
    motifs.push_back({RegionOps::Union(leaves), Stones(p[1], 6)});
    AddFlower(motifs, centre, 200, petals, twist, p[3], p[2]);
    AddFlower(motifs, centre, 110, petals, twist + kPi / petals, p[4], p[0]);
    motifs.push_back({ShapeKit::Single(ShapeKit::Circle(centre, 26, 32)), Stones(p[5], 5)});
    // Small blossoms in the corners.
    for (int k = 0; k < 4; ++k) {
      Point corner{k % 2 ? kCanvas - 56.0 : 56.0, k / 2 ? kCanvas - 56.0 : 56.0};
      AddFlower(motifs, corner, 44, 5, random.Uniform(0, kPi), p[2], p[4]);
    }
  } else {
    c.title = "Hillside mosaic";
    double sunX = random.Uniform(150, 362), sunY = random.Uniform(110, 160), sunR = random.Uniform(44, 58);
    int rays = random.Pick(std::vector<int>{10, 12, 14});
    std::vector<Region> rayParts;
    for (int i = 0; i < rays; ++i)
      rayParts.push_back(ShapeKit::Single(ShapeKit::Petal({sunX, sunY}, 2 * kPi * i / rays, sunR * 0.8, sunR * 1.9, 0.16, 0.2, 8)));
    motifs.push_back({RegionOps::Union(rayParts), Stones(PL::Mix(p[4], p[5], 0.5), 5)});
    motifs.push_back({ShapeKit::Single(ShapeKit::Circle({sunX, sunY}, sunR, 64)), Stones(p[4], 6)});
    // The hills run from far to near. Their edges keep to separate bands, 266 to 334, 342 to 398
    // and 418 to 462, so no nearer hill hides the crest behind it.
    motifs.push_back({Hill(random, 300, 34), Stones(p[3], 6)});
    motifs.push_back({Hill(random, 370, 28), Stones(p[2], 6)});
    motifs.push_back({Hill(random, 440, 22), Stones(p[1], 7)});
    for (int i = 0; i < 5; ++i) {
      Point at{56.0 + i * 100.0 + random.Uniform(-18, 18), random.Uniform(452, 478)};
      AddFlower(motifs, at, random.Uniform(24, 32), 5 + i % 2, random.Uniform(0, kPi), i % 2 ? p[5] : p[4], p[0]);
    }
  }

  std::vector<Point> sites;
  const double step = spacing[size];
  // The jitter of 0.3 step is less than half a step, so each point stays in its own grid square
  // and no two coincide.
  for (double y = step / 2; y < kCanvas; y += step)
    for (double x = step / 2; x < kCanvas; x += step)
      sites.push_back({x + random.Uniform(-0.3, 0.3) * step, y + random.Uniform(-0.3, 0.3) * step});
  std::vector<Ring> cells = ShapeKit::VoronoiCells(sites, ShapeKit::Rectangle(0, 0, kCanvas, kCanvas));
  std::vector<artwork::Bounds> motifBounds;
  for (const Motif& m : motifs) motifBounds.push_back(artwork::BoundsOf(m.region));
  // Slivers below 8 percent of a grid square are dropped, 46.08 square units at step 24 and 13.52
  // at step 13. The ground stone already lies beneath, so no hole opens.
  const double smallest = step * step * 0.08;
  for (const Ring& cell : cells) {
    if (cell.size() < 3) continue;
    Point centre = ShapeKit::Centroid(cell);
    double t = std::clamp(centre.y / kCanvas + random.Uniform(-0.12, 0.12), 0.0, 0.999);
    c.Add(cell, ground[static_cast<size_t>(t * static_cast<double>(ground.size()))]);
    Region cellRegion = ShapeKit::Single(cell);
    artwork::Bounds cb = artwork::BoundsOf(cellRegion);
    for (size_t m = 0; m < motifs.size(); ++m) {
      if (!cb.Overlaps(motifBounds[m])) continue;
      Region piece = RegionOps::Intersect(cellRegion, motifs[m].region);
      if (artwork::Area(piece) < smallest) continue;
      c.Add(std::move(piece), random.Pick(motifs[m].shades));
    }
  }
  c.lines.width = size == 2 ? 0.9 : 1.2;
  c.lines.color = {0.27f, 0.25f, 0.24f, 1.0f};
  c.title += " in " + palette.name;
  return c;
}

}  // namespace artgen
