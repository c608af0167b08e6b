/*
 * Fills the canvas and its corners first, then lays discs and rings around the centre, working
 * inward. Radii chain from outer to band to core, each a fraction of the one before, so changing
 * outer rescales everything but the ground and the corner fans. The rings take their counts from
 * one symmetry number and their angles from one spin, and some turn by half a step to sit between
 * the elements of another. Colours are offsets from a single random base.
 */
#include "tools/artwork-generator/styles/mandala_style.h"

#include <cmath>
#include <numbers>

#include "tools/artwork-generator/palette_library.h"
#include "tools/artwork-generator/shape_kit.h"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;

// The layers are drawn from the outside in, so every ring lies over the one before and
// cuts it into the shapes a player colours.
void PetalRing(Composition& c, Point centre, int count, double r0, double r1, double width, double belly, double spin,
               const engine::Color& a, const engine::Color& b) {
  for (int i = 0; i < count; ++i)
    c.Add(ShapeKit::Petal(centre, spin + 2 * kPi * i / count, r0, r1, width, belly), i % 2 ? b : a);
}

void DotRing(Composition& c, Point centre, int count, double radius, double dot, double spin, const engine::Color& color) {
  for (int i = 0; i < count; ++i) {
    double a = spin + 2 * kPi * i / count;
    c.Add(ShapeKit::Circle({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, dot, 20), color);
  }
}

void BandRing(Composition& c, Point centre, int count, double r0, double r1, double spin, const engine::Color& a,
              const engine::Color& b) {
  for (int i = 0; i < count; ++i)
    c.Add(ShapeKit::Sector(centre, r0, r1, spin + 2 * kPi * i / count, spin + 2 * kPi * (i + 1) / count, 6), i % 2 ? b : a);
}

}  // namespace

Composition MandalaStyle::Generate(KeyedRandom& random, int variant) {
  Composition c;
  const NamedPalette& palette = PaletteLibrary::ByIndex(static_cast<size_t>(random.Int(0, 63)));
  const std::vector<engine::Color>& p = palette.colors;
  // Wraps an index, negative ones included, into 0 to 6 and then into the palette: with base 6,
  // base + 5 is 11 and becomes 4.
  auto col = [&](int i) { return p[static_cast<size_t>(((i % 7) + 7) % 7) % p.size()]; };
  auto light = [&](int i, double amount) { return PaletteLibrary::Shade(col(i), amount); };
  const Point centre{kCanvas / 2, kCanvas / 2};
  int symmetry = random.Pick(std::vector<int>{8, 10, 12, 16});
  if (variant % 2 == 1) symmetry = random.Pick(std::vector<int>{6, 9});
  // With y growing downward, -pi/2 points up, so the first element of an unshifted ring stands at
  // the top.
  double spin = -kPi / 2;
  int base = random.Int(0, 6);

  // Ground and corner fans.
  c.Add(ShapeKit::Rectangle(0, 0, kCanvas, kCanvas), light(base + 5, 8));
  for (int k = 0; k < 4; ++k) {
    Point corner{k % 2 ? kCanvas : 0.0, k / 2 ? kCanvas : 0.0};
    // a0 points from the corner to the centre. The five petals stand 0.3 radians apart, with tips
    // at 120 on the axis, then 102 and 84 to each side; the sector added after them covers their
    // roots.
    double a0 = std::atan2(centre.y - corner.y, centre.x - corner.x);
    for (int i = -2; i <= 2; ++i)
      c.Add(ShapeKit::Petal(corner, a0 + i * 0.3, 8, 120 - std::abs(i) * 18.0, 0.14, 0.5), i % 2 ? col(base + 2) : col(base + 3));
    c.Add(ShapeKit::Sector(corner, 0, 34, a0 - kPi / 2, a0 + kPi / 2, 10), col(base + 1));
  }

  double outer = random.Uniform(232, 246);
  c.Add(ShapeKit::Circle(centre, outer, 120), light(base + 4, 4));
  // Outer crown of wide petals, and a crown of pointed petals between them.
  PetalRing(c, centre, symmetry, outer * 0.52, outer * 0.99, random.Uniform(0.16, 0.22), random.Uniform(0.45, 0.6), spin,
            col(base + 1), light(base + 1, 10));
  PetalRing(c, centre, symmetry, outer * 0.5, outer * 0.88, 0.09, 0.5, spin + kPi / symmetry, col(base + 2), col(base + 2));
  // The dots span 0.895 to 0.965 of outer, just beyond the tips of the pointed petals at 0.88 on
  // the same angles.
  DotRing(c, centre, symmetry, outer * 0.93, outer * 0.035, spin + kPi / symmetry, col(base + 6));
  // The middle band with its blocks, then a second crown.
  double band = outer * random.Uniform(0.5, 0.56);
  c.Add(ShapeKit::Circle(centre, band, 96), light(base + 5, 2));
  // Doubling the symmetry makes the count even, so the two colours still alternate where the ring
  // closes, even with a symmetry of 9.
  BandRing(c, centre, symmetry * 2, band * 0.9, band, spin, col(base + 3), light(base + 3, 12));
  int inner = symmetry * (variant % 3 == 2 ? 2 : 1);
  // Scaling by symmetry / inner halves the petal width when the count doubles: symmetry 8 with
  // inner 16 turns 0.2 into 0.1. The multiplication comes first, in double, so nothing is lost to
  // integer division.
  PetalRing(c, centre, inner, band * 0.35, band * 0.88, random.Uniform(0.2, 0.3) * symmetry / inner, 0.55, spin,
            col(base + 4), light(base + 4, -10));
  PetalRing(c, centre, inner, band * 0.35, band * 0.72, 0.1 * symmetry / inner, 0.5, spin, light(base + 6, 6), light(base + 6, 6));
  DotRing(c, centre, inner, band * 0.8, band * 0.04, spin + kPi / inner, col(base));
  // Rosette.
  double core = band * random.Uniform(0.34, 0.4);
  c.Add(ShapeKit::Circle(centre, core, 64), col(base + 1));
  c.Add(ShapeKit::Star(centre, core * 0.92, core * 0.55, symmetry, spin), light(base + 2, 12));
  PetalRing(c, centre, symmetry / 2, core * 0.1, core * 0.7, 0.35, 0.6, spin, col(base + 5), light(base + 5, -8));
  c.Add(ShapeKit::Circle(centre, core * 0.22, 32), col(base + 6));
  c.Add(ShapeKit::Circle(centre, core * 0.1, 24), col(base + 3));

  c.lines.width = 1.1;
  c.title = "Mandala in " + palette.name;
  return c;
}

}  // namespace artgen
