/*
 * Fills the canvas with tiles in one of two designs, coloured from one randomly picked palette.
 * The quilt first plans the tiles of its top-left quarter, then lays out the whole grid by looking
 * those plans up and mirroring them through TilePlacement. The kaleidoscope scans a lattice of
 * triangles and colours each by where its middle lies relative to the canvas centre. Both draw
 * from the same generator as they go, so adding, dropping or reordering a draw changes what the
 * later draws decide.
 */
#include "tools/artwork-generator/styles/tile_style.h"

#include <cmath>
#include <map>
#include <numbers>

#include "tools/artwork-generator/palette_library.h"
#include "tools/artwork-generator/shape_kit.h"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
using engine::Color;

// Places a motif drawn in a unit tile: turned by quarter turns, then mirrored so the
// quilt is symmetric about its centre lines.
struct TilePlacement {
  double x = 0, y = 0, size = 1;
  int quarterTurns = 0;
  bool flipX = false, flipY = false;

  // A quarter turn takes (x, y) to (1 - y, x), so the corner (0, 0) goes to (1, 0) and then to (1,
  // 1). The flips come after the turns, so tiles that differ only in a flip are exact mirror
  // images; flipping first would swap the mirror axis at odd turns.
  Point Map(Point p) const {
    for (int i = 0; i < quarterTurns; ++i) p = {1.0 - p.y, p.x};
    if (flipX) p.x = 1.0 - p.x;
    if (flipY) p.y = 1.0 - p.y;
    return {x + p.x * size, y + p.y * size};
  }
  // With exactly one flip set, the ring comes out with the opposite winding.
  Ring Map(const Ring& ring) const {
    Ring out;
    for (const Point& p : ring) out.push_back(Map(p));
    return out;
  }
};

void Motif(Composition& c, const TilePlacement& at, int motif, const std::vector<Color>& colors) {
  const Color& a = colors[0];
  const Color& b = colors[1];
  const Color& d = colors[2];
  switch (motif) {
    case 0:  // quarter rounds from two corners
      // The rounds reach 0.8 and 0.42 from opposite corners, 1.22 together against a diagonal of
      // about 1.41, so they do not touch.
      c.Add(at.Map(ShapeKit::Sector({0, 0}, 0.0, 0.5, 0, kPi / 2, 10)), a);
      c.Add(at.Map(ShapeKit::Sector({0, 0}, 0.5, 0.8, 0, kPi / 2, 12)), b);
      c.Add(at.Map(ShapeKit::Sector({1, 1}, 0.0, 0.42, kPi, kPi * 1.5, 10)), d);
      break;
    case 1:  // diamond with a square heart
      c.Add(at.Map(Ring{{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}}), a);
      c.Add(at.Map(ShapeKit::Rectangle(0.32, 0.32, 0.36, 0.36)), b);
      c.Add(at.Map(Ring{{0.5, 0.4}, {0.6, 0.5}, {0.5, 0.6}, {0.4, 0.5}}), d);
      break;
    case 2:  // pinwheel
      c.Add(at.Map(Ring{{0.5, 0.5}, {0.0, 0.0}, {0.5, 0.0}}), a);
      c.Add(at.Map(Ring{{0.5, 0.5}, {1.0, 0.0}, {1.0, 0.5}}), b);
      c.Add(at.Map(Ring{{0.5, 0.5}, {1.0, 1.0}, {0.5, 1.0}}), a);
      c.Add(at.Map(Ring{{0.5, 0.5}, {0.0, 1.0}, {0.0, 0.5}}), b);
      c.Add(at.Map(ShapeKit::Circle({0.5, 0.5}, 0.13, 20)), d);
      break;
    case 3:  // framed squares
      c.Add(at.Map(ShapeKit::Rectangle(0.14, 0.14, 0.72, 0.72)), a);
      c.Add(at.Map(ShapeKit::Rectangle(0.3, 0.3, 0.4, 0.4)), b);
      // The corner triangles end at x + y = 0.22 and the frame's corner lies at 0.14 + 0.14 =
      // 0.28, which leaves ground between them.
      c.Add(at.Map(Ring{{0.0, 0.0}, {0.22, 0.0}, {0.0, 0.22}}), d);
      c.Add(at.Map(Ring{{1.0, 1.0}, {0.78, 1.0}, {1.0, 0.78}}), d);
      break;
    default:  // four-petal flower
      for (int i = 0; i < 4; ++i)
        c.Add(at.Map(ShapeKit::Petal({0.5, 0.5}, kPi / 4 + i * kPi / 2, 0.04, 0.48, 0.5, 0.55, 12)), i % 2 ? a : b);
      c.Add(at.Map(ShapeKit::Circle({0.5, 0.5}, 0.11, 20)), d);
      break;
  }
}

Composition Quilt(KeyedRandom& random, const NamedPalette& palette) {
  Composition c;
  const std::vector<Color>& p = palette.colors;
  int n = random.Pick(std::vector<int>{4, 6, 8});
  double size = kCanvas / n;
  int half = (n + 1) / 2;
  // One design per tile of the top-left quarter; the others mirror it.
  struct Design {
    int motif, turns, ground;
    std::vector<Color> colors;
  };
  std::vector<Design> designs(static_cast<size_t>(half * half));
  int motifA = random.Int(0, 4), motifB = random.Int(0, 4);
  for (int i = 0; i < half; ++i)
    for (int j = 0; j < half; ++j) {
      Design& d = designs[static_cast<size_t>(i * half + j)];
      bool diagonal = i == j;
      // Diagonal tiles share motifA and tiles with an odd i + j share motifB, so only the rest
      // draw a motif of their own. With n = 6 those are (0, 2) and (2, 0); with n = 4 there are
      // none.
      d.motif = diagonal ? motifA : ((i + j) % 2 ? motifB : random.Int(0, 4));
      d.turns = diagonal ? 0 : random.Int(0, 3);
      d.ground = (i + j) % 2;
      int k = random.Int(0, 6);
      // The first two indices lie in 2 to 6 and differ, being two apart modulo 5; the third is 0
      // or 1. For k = 4 they are 6, 3 and 1. The palette needs at least seven colours.
      d.colors = {p[static_cast<size_t>(2 + k % 5)], p[static_cast<size_t>(2 + (k + 2) % 5)], p[static_cast<size_t>((k + 1) % 2)]};
    }
  Color groundA = PaletteLibrary::Shade(p[6], 2), groundB = PaletteLibrary::Shade(p[5], -2);
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column) {
      // Folds the grid onto the planned quarter: with n = 6, row 4 becomes min(4, 1) = 1, so rows
      // 1 and 4 share their designs.
      int i = std::min(row, n - 1 - row), j = std::min(column, n - 1 - column);
      const Design& d = designs[static_cast<size_t>(i * half + j)];
      TilePlacement at{column * size, row * size, size, d.turns, column >= half, row >= half};
      c.Add(ShapeKit::Rectangle(at.x, at.y, size, size), d.ground ? groundA : groundB);
      Motif(c, at, d.motif, d.colors);
    }
  c.title = "Quilt in " + palette.name;
  return c;
}

Composition Kaleidoscope(KeyedRandom& random, const NamedPalette& palette) {
  Composition c;
  const std::vector<Color>& p = palette.colors;
  double side = kCanvas / random.Pick(std::vector<int>{7, 8, 10});
  double rowHeight = side * std::sqrt(3.0) / 2;
  const Point centre{kCanvas / 2, kCanvas / 2};
  std::map<std::pair<int, int>, size_t> colourOf;
  int rows = static_cast<int>(std::ceil(kCanvas / 2 / rowHeight)) + 1;
  int columns = static_cast<int>(std::ceil(kCanvas / side)) + 2;
  for (int r = -rows; r < rows; ++r) {
    double y0 = centre.y + r * rowHeight, y1 = y0 + rowHeight;
    // Odd rows move half a side so that triangle corners meet between rows. Comparing with 0 also
    // works for negative r, where an odd r gives -1.
    double shift = (r % 2 == 0) ? 0.0 : side / 2;
    for (int q = -columns; q <= columns; ++q) {
      double x = centre.x + q * side + shift;
      // Each lattice cell holds an upward and a downward triangle.
      Ring up{{x, y1}, {x + side, y1}, {x + side / 2, y0}};
      Ring down{{x + side / 2, y0}, {x + side * 1.5, y0}, {x + side, y1}};
      for (Ring* tri : {&up, &down}) {
        Ring clipped = *tri;
        clipped = ShapeKit::ClipHalfPlane(clipped, {0, 0}, {-1, 0});
        clipped = ShapeKit::ClipHalfPlane(clipped, {kCanvas, 0}, {1, 0});
        clipped = ShapeKit::ClipHalfPlane(clipped, {0, 0}, {0, -1});
        clipped = ShapeKit::ClipHalfPlane(clipped, {0, kCanvas}, {0, 1});
        // Up and down triangles wind in opposite directions, so without the absolute value one
        // kind would be dropped altogether.
        if (clipped.size() < 3 || std::fabs(artwork::SignedArea(clipped)) < 20.0) continue;
        // The middle is taken from the whole triangle, so clipping at the canvas edge does not
        // shift its colour.
        Point m = ShapeKit::Centroid(*tri);
        double dx = m.x - centre.x, dy = m.y - centre.y;
        // Hexagonal distance from the centre (the largest projection on the six edge
        // normals) gives rings of nested hexagons; the folded angle adds star rays.
        double hex = 0.0;
        for (int k = 0; k < 6; ++k) hex = std::max(hex, dx * std::cos(kPi / 6 + k * kPi / 3) + dy * std::sin(kPi / 6 + k * kPi / 3));
        // Adding a full turn keeps the angle positive, since fmod keeps the sign of its input. An
        // angle of 100 degrees leaves 40 here, and the fold below makes it 20.
        double angle = std::fmod(std::atan2(dy, dx) + 2 * kPi, kPi / 3);
        if (angle > kPi / 6) angle = kPi / 3 - angle;  // fold: six mirrors through the centre
        int ring = static_cast<int>(hex / rowHeight);
        int ray = angle < kPi / 14 ? 1 : 0;
        // Rings 0, 1, 2 and 3 give 0, 100, 1 and 101, so each ring and ray pair has a key of its
        // own.
        auto key = std::make_pair(ring / 2 + (ring % 2) * 100, ray);
        auto found = colourOf.find(key);
        // A pair draws its colour when the scan first meets it, so the scan order decides which
        // pair gets which draw.
        if (found == colourOf.end())
          found = colourOf.emplace(key, static_cast<size_t>(random.Int(0, static_cast<int>(p.size()) - 1))).first;
        c.Add(clipped, p[found->second]);
      }
    }
  }
  c.title = "Kaleidoscope in " + palette.name;
  return c;
}

}  // namespace

Composition TileStyle::Generate(KeyedRandom& random, int variant) {
  const NamedPalette& palette = PaletteLibrary::ByIndex(static_cast<size_t>(random.Int(0, 63)));
  Composition c = (variant % 2 == 0) ? Quilt(random, palette) : Kaleidoscope(random, palette);
  c.lines.width = 1.0;
  return c;
}

}  // namespace artgen
