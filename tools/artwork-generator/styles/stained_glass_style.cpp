/*
 * Draws a leaded window in one of two ways. The rose window puts its Voronoi sites on concentric
 * rings, with counts and colours that repeat around the centre, then lays medallions and a star on
 * top. The arched panel scatters sites on a jittered grid inside the arch, builds a back-to-front
 * list of motifs and lets CutCells cut each glass cell along them. Both add the frame first and
 * the glass after it. Generate picks the builder, then sets the lead lines and completes the
 * title, since the builder's result replaces the whole composition.
 */
#include "tools/artwork-generator/styles/stained_glass_style.h"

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

struct Motif {
  Region region;
  std::vector<engine::Color> shades;  // each glass piece takes one of these
};

void AddFrame(Composition& c, const Ring& opening, const engine::Color& color) {
  artwork::LayeredShape frame;
  frame.region.rings.push_back(ShapeKit::Rectangle(0, 0, kCanvas, kCanvas));
  frame.region.rings.push_back(opening);
  // Under the even-odd rule a point in the opening lies inside both rings, an even count, and
  // stays empty. Without it the frame could fill the window.
  frame.evenOdd = true;
  frame.fill.color = color;
  c.shapes.push_back(std::move(frame));
}

// Glass cells over the opening, each cut along every motif it meets; a cut piece takes
// a shade of that motif, so the motif reads crisply through the lead lines.
void CutCells(Composition& c, KeyedRandom& random, const std::vector<Ring>& cells, const std::vector<engine::Color>& ground,
              const std::vector<Motif>& motifs) {
  for (const Ring& cell : cells) {
    if (cell.size() < 3) continue;
    Point centre = ShapeKit::Centroid(cell);
    // The ground darkens slightly toward the bottom of the window.
    double t = std::clamp(centre.y / kCanvas + random.Uniform(-0.15, 0.15), 0.0, 0.999);
    c.Add(cell, ground[static_cast<size_t>(t * static_cast<double>(ground.size()))]);
    Region cellRegion = ShapeKit::Single(cell);
    artwork::Bounds cb = artwork::BoundsOf(cellRegion);
    for (const Motif& m : motifs) {
      if (!cb.Overlaps(artwork::BoundsOf(m.region))) continue;
      Region piece = RegionOps::Intersect(cellRegion, m.region);
      // Tiny slivers would be little more than lead line. Skipping them leaves no gap, because the
      // whole cell was added just above.
      if (artwork::Area(piece) < 6.0) continue;
      c.Add(std::move(piece), random.Pick(m.shades));
    }
  }
}

std::vector<Point> JitteredSites(KeyedRandom& random, const Region& inside, double spacing) {
  std::vector<Point> sites;
  for (double y = spacing / 2; y < kCanvas; y += spacing)
    for (double x = spacing / 2; x < kCanvas; x += spacing) {
      // A jitter of 0.38 is under half the spacing, so sites cannot meet. The draws come before
      // the Contains test, so their number depends on the spacing alone and not on the shape of
      // the opening.
      Point p{x + random.Uniform(-0.38, 0.38) * spacing, y + random.Uniform(-0.38, 0.38) * spacing};
      if (artwork::Contains(inside, p)) sites.push_back(p);
    }
  return sites;
}

Composition RoseWindow(KeyedRandom& random, const NamedPalette& palette) {
  Composition c;
  c.title = "Rose window";
  const Point centre{kCanvas / 2, kCanvas / 2};
  const double radius = 238.0;
  const std::vector<engine::Color>& p = palette.colors;
  int symmetry = random.Pick(std::vector<int>{6, 8, 10, 12});
  int rings = random.Int(5, 7);
  double spin = random.Uniform(0, kPi);

  AddFrame(c, ShapeKit::Circle(centre, radius, 120), PaletteLibrary::Shade(p[0], -6));
  // The stone border: a band of alternating blocks.
  int blocks = symmetry * 4;
  // The block count is a multiple of four, so the two colours still alternate where the circle
  // closes.
  for (int i = 0; i < blocks; ++i) {
    double a0 = spin + 2 * kPi * i / blocks, a1 = spin + 2 * kPi * (i + 1) / blocks;
    c.Add(ShapeKit::Sector(centre, radius - 14, radius, a0, a1, 6), PaletteLibrary::Shade(p[i % 2 ? 5 : 6], -4));
  }

  std::vector<Point> sites{centre};
  // Both lists run parallel to sites, and the loop below reads them by cell index. Each new site
  // therefore needs one entry in each of them.
  std::vector<int> ringOf{0}, indexOf{0};
  for (int k = 1; k <= rings; ++k) {
    double r = (radius - 14) * (k - 0.35) / rings;
    int perSymmetry = std::max(1, static_cast<int>(std::round(k * random.Uniform(0.7, 1.0))));
    // A multiple of the symmetry, so the ring looks the same after a turn by one sector. For ring
    // 5 the factor gives 4 or 5 pieces per sector, or 24 or 30 in all at symmetry 6.
    int count = symmetry * perSymmetry;
    // Odd rings turn by half a piece, so joints tend to be staggered between rings, as in
    // brickwork.
    double offset = (k % 2) * kPi / count + spin;
    for (int j = 0; j < count; ++j) {
      double a = offset + 2 * kPi * j / count;
      sites.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
      ringOf.push_back(k);
      // The place within the sector, plus 7 in every second sector. With 3 pieces per sector, j =
      // 4 is place 1 of sector 1 and gives 8. The symmetries on offer are even, so this
      // alternation closes around the ring.
      indexOf.push_back(j % perSymmetry + (j / perSymmetry) % 2 * 7);
    }
  }
  std::vector<Ring> cells = ShapeKit::VoronoiCells(sites, ShapeKit::Circle(centre, radius - 14, 120));
  // Every ring picks its own pair of colours; pieces alternate around the ring, so
  // the window keeps its symmetry.
  std::vector<engine::Color> glass;
  for (const engine::Color& color : p) {
    glass.push_back(color);
    glass.push_back(PaletteLibrary::Shade(color, 9));
  }
  int shift = random.Int(0, static_cast<int>(p.size()) - 1);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Degenerate cells are skipped, not erased, because i must keep matching ringOf and indexOf.
    if (cells[i].size() < 3) continue;
    int k = ringOf[i];
    int variant = indexOf[i];
    // With 14 glass colours, ring 2, shift 3 and index 8 give 17 % 14 = 3, the lighter shade of
    // p[1], since each colour is followed by its shade.
    size_t colour = static_cast<size_t>((k * 3 + shift + variant) % static_cast<int>(glass.size()));
    c.Add(cells[i], glass[colour]);
  }
  // Tracery: round medallions over the glass, cutting the cells they cross.
  double foilRing = (radius - 14) * random.Uniform(0.48, 0.62);
  // Neighbouring centres are 2 * foilRing * sin(pi / symmetry) apart, so half of that would make
  // the medallions touch and 0.78 keeps them clear. At foilRing 120 and symmetry 6 the centres are
  // 120 apart and the radius is 46.8.
  double foilRadius = foilRing * std::sin(kPi / symmetry) * 0.78;
  engine::Color foilA = PaletteLibrary::Shade(p[(shift + 4) % p.size()], 14);
  engine::Color foilB = PaletteLibrary::Shade(p[(shift + 2) % p.size()], 4);
  for (int j = 0; j < symmetry; ++j) {
    double a = spin + 2 * kPi * (j + 0.5) / symmetry;
    Point f{centre.x + foilRing * std::cos(a), centre.y + foilRing * std::sin(a)};
    Region foil = ShapeKit::Single(ShapeKit::Circle(f, foilRadius, 48));
    for (const Ring& cell : cells) {
      if (cell.size() < 3) continue;
      Region piece = RegionOps::Intersect(ShapeKit::Single(cell), foil);
      if (artwork::Area(piece) < 6.0) continue;
      c.Add(std::move(piece), j % 2 ? foilA : foilB);
    }
    c.Add(ShapeKit::Circle(f, foilRadius * 0.32, 24), PaletteLibrary::Shade(p[(shift + 5) % p.size()], 10));
  }
  c.Add(ShapeKit::Star(centre, (radius - 14) / rings * 0.9, (radius - 14) / rings * 0.45, symmetry, spin),
        PaletteLibrary::Shade(p[(shift + 3) % p.size()], 12));
  return c;
}

Composition ArchedPanel(KeyedRandom& random, const NamedPalette& palette, bool sun) {
  Composition c;
  c.title = sun ? "Sun window" : "Flower window";
  const std::vector<engine::Color>& p = palette.colors;
  // The opening: a round-topped arch.
  const double left = 92, right = 420, top = 36, bottom = 486;
  const double archRadius = (right - left) / 2;
  Ring arch;
  for (int i = 0; i <= 40; ++i) {
    // With y downward, angles from pi to 2 pi trace the upper half: from (92, 200) over the top at
    // (256, 36) to (420, 200).
    double a = kPi + kPi * i / 40.0;
    arch.push_back({left + archRadius + archRadius * std::cos(a), top + archRadius + archRadius * std::sin(a)});
  }
  arch.push_back({right, bottom});
  arch.push_back({left, bottom});
  AddFrame(c, arch, PaletteLibrary::Shade(p[0], -6));

  Region opening = ShapeKit::Single(arch);
  std::vector<Point> sites = JitteredSites(random, opening, random.Uniform(24, 30));
  std::vector<Ring> cells = ShapeKit::VoronoiCells(sites, arch);

  std::vector<engine::Color> ground = PaletteLibrary::Ramp({PaletteLibrary::Shade(p[5], 6), p[4], PaletteLibrary::Shade(p[3], -4)}, 4);
  // Motifs may reach past the arch, since only their overlap with the cells is kept. A ray of a
  // sun at y 170 with radius 80 can extend 152 upward, to y 18, above the arch top at 36.
  std::vector<Motif> motifs;
  const double cx = (left + right) / 2;
  if (sun) {
    double sy = random.Uniform(170, 220), sr = random.Uniform(62, 80);
    Motif rays{{}, {p[2], PaletteLibrary::Shade(p[2], 8)}};
    int count = random.Pick(std::vector<int>{10, 12, 14});
    std::vector<Region> rayParts;
    for (int i = 0; i < count; ++i) {
      double a = 2 * kPi * i / count;
      rayParts.push_back(ShapeKit::Single(ShapeKit::Petal({cx, sy}, a, sr * 0.8, sr * 1.9, 0.16, 0.2, 8)));
    }
    rays.region = RegionOps::Union(rayParts);
    motifs.push_back(std::move(rays));
    motifs.push_back({ShapeKit::Single(ShapeKit::Circle({cx, sy}, sr, 64)), {p[5], PaletteLibrary::Shade(p[5], 8)}});
    // Two rolling hills across the foot of the window.
    Ring hillA, hillB;
    // The hills use no random draws, so their outlines are the same in each sun window; only the
    // colours change. hillB is listed later and covers hillA where they overlap.
    for (int i = 0; i <= 40; ++i) {
      double x = left + (right - left) * i / 40.0;
      hillA.push_back({x, 380 - 38 * std::sin(kPi * i / 40.0 * 1.2 + 0.3)});
      hillB.push_back({x, 420 - 30 * std::sin(kPi * i / 40.0 * 1.5 + 2.0)});
    }
    hillA.push_back({right, bottom});
    hillA.push_back({left, bottom});
    hillB.push_back({right, bottom});
    hillB.push_back({left, bottom});
    motifs.push_back({ShapeKit::Single(hillA), {p[1], PaletteLibrary::Shade(p[1], 8)}});
    motifs.push_back({ShapeKit::Single(hillB), {p[0], PaletteLibrary::Shade(p[0], 10)}});
  } else {
    double fy = random.Uniform(175, 205), petalLength = random.Uniform(70, 86);
    int petals = random.Pick(std::vector<int>{6, 7, 8});
    double twist = random.Uniform(0, kPi);
    motifs.push_back({ShapeKit::Single(ShapeKit::Rectangle(cx - 6, fy, 12, bottom - fy)), {p[1]}});
    for (int side = -1; side <= 1; side += 2) {
      // The two angles add up to pi, which makes the leaves mirror images, while the side term
      // sets them at heights 370 and 410.
      double a = side < 0 ? kPi * 0.85 : kPi * 0.15;
      motifs.push_back({ShapeKit::Single(ShapeKit::Petal({cx, 390 + side * 20.0}, a, 4, 110, 0.38, 0.45)),
                        {p[1], PaletteLibrary::Shade(p[1], 10)}});
    }
    std::vector<Region> petalParts;
    for (int i = 0; i < petals; ++i)
      petalParts.push_back(ShapeKit::Single(ShapeKit::Petal({cx, fy}, twist + 2 * kPi * i / petals, 10, petalLength, 0.42, 0.55)));
    motifs.push_back({RegionOps::Union(petalParts), {p[2], PaletteLibrary::Shade(p[2], 9), PaletteLibrary::Shade(p[2], -5)}});
    motifs.push_back({ShapeKit::Single(ShapeKit::Circle({cx, fy}, 24, 40)), {p[5], PaletteLibrary::Shade(p[5], 10)}});
  }
  CutCells(c, random, cells, ground, motifs);
  return c;
}

}  // namespace

Composition StainedGlassStyle::Generate(KeyedRandom& random, int variant) {
  const NamedPalette& palette = PaletteLibrary::ByIndex(static_cast<size_t>(random.Int(0, 63)));
  Composition c;
  switch (((variant % 3) + 3) % 3) {
    case 0: c = RoseWindow(random, palette); break;
    case 1: c = ArchedPanel(random, palette, false); break;
    default: c = ArchedPanel(random, palette, true); break;
  }
  c.lines.width = 2.4;
  c.lines.color = {0.13f, 0.12f, 0.14f, 1.0f};
  c.title += " in " + palette.name;
  return c;
}

}  // namespace artgen
