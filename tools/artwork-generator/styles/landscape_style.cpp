/*
 * Paints a valley from back to front: sky bands, sun or moon with clouds or stars, three mountain
 * ranges, a hill, perhaps a lake, and pines. Later shapes cover earlier ones, so the order of the
 * calls is what sets the depth. One table row supplies the colours and the sun's height. Two
 * generators are forked from the given one, one for the land and one for the sky, and each helper
 * that needs chance draws from the one it is handed.
 */
#include "tools/artwork-generator/styles/landscape_style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artwork-generator/palette_library.h"
#include "tools/artwork-generator/shape_kit.h"
#include "app/artwork-maker/region_ops.h"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
using engine::Color;
using PL = PaletteLibrary;

struct TimeOfDay {
  const char* name;
  std::vector<const char*> sky;        // top to horizon
  std::vector<const char*> mountains;  // far to near
  const char* sun;
  double sunHeight;  // 0 = horizon, 1 = top
  bool moon;
  const char* hill;
  const char* tree;
};

// The order of the rows matters: the index picks the row, salts the sky's generator and decides on
// snow, which the first three get. The number of rows must match the 5 and the 0 to 4 in Generate.
const std::vector<TimeOfDay>& Times() {
  static const std::vector<TimeOfDay> times{
      {"Dawn", {"#4E5D94", "#8C7BAE", "#E3A3A0", "#F6CFA4", "#FBE8C4"}, {"#A79BC0", "#7E77A6", "#56557F"}, "#FFE3A3", 0.18,
       false, "#49606B", "#2F4A4F"},
      {"Day", {"#2F7CC4", "#5EA3DB", "#8FC6EC", "#BFE1F4", "#E3F3F8"}, {"#9DB7CF", "#6F93AE", "#4D7288"}, "#FFE066", 0.78,
       false, "#5E9A4A", "#2F6B3A"},
      {"Sunset", {"#33265A", "#7B3A78", "#C4507A", "#EE8360", "#F8C26A"}, {"#9A5B84", "#6E3F6E", "#45294F"}, "#FFD36B", 0.22,
       false, "#3C2B45", "#241A2E"},
      {"Dusk", {"#1C2646", "#3A3E6C", "#6A5A8A", "#A87894", "#D9A4A0"}, {"#5E5C86", "#424468", "#2A2D4A"}, "#F6EFD2", 0.62,
       true, "#23283F", "#161B2D"},
      {"Night", {"#0A1430", "#13234A", "#1E3462", "#2C4A7A", "#3F6290"}, {"#40557E", "#2D3F63", "#1D2A45"}, "#F4F0D6", 0.7,
       true, "#182238", "#0F1626"},
  };
  return times;
}

Color C(const char* hex) { return PL::Hex(hex); }

std::vector<Point> Ridge(KeyedRandom& random, double baseY, double roughness, int segments) {
  // Midpoint displacement, then coarse resampling for the faceted look.
  std::vector<double> h(static_cast<size_t>(segments) + 1, 0.0);
  h[0] = random.Uniform(-1, 1);
  h[static_cast<size_t>(segments)] = random.Uniform(-1, 1);
  for (int step = segments; step > 1; step /= 2) {
    double amplitude = roughness * step / segments;
    for (int i = step / 2; i < segments; i += step)
      h[static_cast<size_t>(i)] = (h[static_cast<size_t>(i - step / 2)] + h[static_cast<size_t>(i + step / 2)]) / 2 +
                                  random.Uniform(-amplitude, amplitude);
  }
  std::vector<Point> points;
  for (int i = 0; i <= segments; ++i) {
    // The ends lie 12 units outside the canvas and are not jittered, so no gap opens at the sides.
    // Inner points move by at most 6 units, far less than the spacing (about 45 units with 12
    // segments), so they stay in order from left to right.
    double x = -12.0 + (kCanvas + 24.0) * i / segments + (i > 0 && i < segments ? random.Uniform(-6, 6) : 0.0);
    points.push_back({x, baseY - h[static_cast<size_t>(i)] * 60.0});
  }
  return points;
}

void Mountains(Composition& c, KeyedRandom& random, const std::vector<Point>& ridge, double bottom, const Color& color,
               bool snow) {
  // The body of the range, then low facets hanging from the ridge: each ridge edge
  // gets a triangle lit or shaded by the way it faces, and the gaps between them take
  // the body's colour.
  Ring body(ridge.begin(), ridge.end());
  body.push_back({ridge.back().x, bottom});
  body.push_back({ridge.front().x, bottom});
  c.Add(body, color);
  Color lit = PL::Shade(color, 8), shade = PL::Shade(color, -7);
  // One hanging point per ridge edge, all made before any facet is drawn, because each gap
  // triangle also needs the next edge's point. Since y grows downward, max picks the lower end of
  // the edge.
  std::vector<Point> hang;
  for (size_t i = 0; i + 1 < ridge.size(); ++i) {
    const Point& a = ridge[i];
    const Point& b = ridge[i + 1];
    double depth = random.Uniform(34, 64);
    hang.push_back({(a.x + b.x) / 2 + random.Uniform(-8, 8), std::max(a.y, b.y) + depth});
  }
  for (size_t i = 0; i + 1 < ridge.size(); ++i) {
    const Point& a = ridge[i];
    const Point& b = ridge[i + 1];
    // Slopes that rise to the right face the light from the left.
    c.Add(Ring{a, b, hang[i]}, b.y < a.y ? lit : shade);
    if (i + 1 < hang.size()) c.Add(Ring{b, hang[i + 1], hang[i]}, PL::Shade(color, b.y < ridge[i + 2].y ? -3 : 3));
    // Snow goes on inner points higher than both neighbours and more than 150 units above the foot
    // of the range. The facets of both slopes are already drawn by now, so the cap lies on top of
    // them.
    if (snow && i > 0 && a.y < ridge[i - 1].y && a.y < b.y && a.y < bottom - 150) {
      const Point& l = ridge[i - 1];
      double t = 0.3;
      Point p1{a.x + (l.x - a.x) * t, a.y + (l.y - a.y) * t};
      Point p2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      // The cap reaches 30 % down each slope, and its lower edge zigzags: the middle is 4 units
      // above the lower shoulder, with a tooth hanging on either side.
      Point mid{(p1.x + p2.x) / 2, std::max(p1.y, p2.y) - 4};
      c.Add(Ring{a, p1, {(p1.x + mid.x) / 2, mid.y + 7}, mid, {(p2.x + mid.x) / 2, mid.y + 6}, p2}, C("#EEF3F8"));
    }
  }
}

void Pine(Composition& c, Point foot, double height, const Color& color) {
  double width = height * 0.42;
  c.Add(ShapeKit::Rectangle(foot.x - width * 0.07, foot.y - height * 0.16, width * 0.14, height * 0.18), C("#5A3B2A"));
  Color lit = PL::Shade(color, 8), shade = PL::Shade(color, -4);
  // Tiers go from the lowest up, each covering the tip of the one below: the first spans 0.14 to
  // 0.56 of the height and the second starts at 0.38. The last tip ends at 1.04, a little above
  // the nominal height.
  for (int tier = 0; tier < 3; ++tier) {
    double base = foot.y - height * (0.14 + tier * 0.24);
    double top = base - height * 0.42;
    double w = width * (1.0 - tier * 0.22) / 2;
    c.Add(Ring{{foot.x, top}, {foot.x, base}, {foot.x - w, base}}, lit);
    c.Add(Ring{{foot.x, top}, {foot.x + w, base}, {foot.x, base}}, shade);
  }
}

void Cloud(Composition& c, KeyedRandom& random, Point at, double size, const Color& color) {
  std::vector<Region> parts;
  parts.push_back(ShapeKit::Single(ShapeKit::Rectangle(at.x - size, at.y - size * 0.25, size * 2, size * 0.3)));
  int puffs = random.Int(3, 5);
  for (int i = 0; i < puffs; ++i) {
    // At least three puffs are drawn, so puffs - 1 is never zero.
    double x = at.x - size * 0.75 + size * 1.5 * i / (puffs - 1);
    double r = size * random.Uniform(0.28, 0.5) * (1.0 - std::fabs(i - (puffs - 1) / 2.0) / puffs);
    parts.push_back(ShapeKit::Single(ShapeKit::Circle({x, at.y - r * 0.4}, std::max(r, size * 0.2), 28)));
  }
  // The union makes the cloud a single shape, so no outlines run between its puffs.
  c.Add(artwork::RegionOps::Union(parts), color);
}

}  // namespace

Composition LandscapeStyle::Generate(KeyedRandom& random, int variant) {
  Composition c;
  int timeIndex = variant >= 0 ? variant % 5 : random.Int(0, 4);
  const TimeOfDay& time = Times()[static_cast<size_t>(timeIndex)];
  // The land is drawn from its own generator, so every time of day shows the same valley.
  KeyedRandom land = random.Fork(7);
  // The salt depends on the time of day, so each has its own sky. Draws that depend on the time
  // must come from here, since one extra draw from land would shift the rest of the valley.
  KeyedRandom sky = random.Fork(11 + static_cast<uint64_t>(timeIndex));

  const double horizon = land.Uniform(250, 290);
  std::vector<Color> bands;
  for (const char* h : time.sky) bands.push_back(C(h));
  bands = PL::Ramp(bands, 6);
  double bandTop = 0;
  for (size_t i = 0; i < bands.size(); ++i) {
    // Bands grow thinner toward the horizon, as the sky's colours crowd there.
    double t = static_cast<double>(i + 1) / static_cast<double>(bands.size());
    // With the horizon at 270 the first bands end at about 101, 162 and 209. The last one runs 80
    // units below the horizon so that sky fills the space behind the ridges.
    double bandBottom = i + 1 == bands.size() ? horizon + 80 : horizon * (1.0 - (1.0 - t) * (1.0 - t) * 0.9);
    c.Add(ShapeKit::Rectangle(0, bandTop, kCanvas, bandBottom - bandTop), bands[i]);
    bandTop = bandBottom;
  }

  // Height 0 puts the centre 20 units above the horizon, and height 1 puts it at y = 60 wherever
  // the horizon is.
  Point sunAt{sky.Uniform(120, 392), horizon - 20 - time.sunHeight * (horizon - 80)};
  Color sun = C(time.sun);
  if (time.moon) {
    Region disc = ShapeKit::Single(ShapeKit::Circle(sunAt, 34, 56));
    Region bite = ShapeKit::Single(ShapeKit::Circle({sunAt.x + 16, sunAt.y - 8}, 30, 56));
    c.Add(ShapeKit::Circle(sunAt, 54, 64), PL::Mix(bands[1], sun, 0.18));
    c.Add(artwork::RegionOps::Difference(disc, bite), sun);
    int stars = sky.Int(14, 24);
    for (int i = 0; i < stars; ++i) {
      Point s{sky.Uniform(14, 498), sky.Uniform(14, horizon - 70)};
      // The halo's 54 plus the largest star's 9 make 63, so 70 keeps stars clear of the moon.
      // Skipped ones are not replaced.
      if (std::hypot(s.x - sunAt.x, s.y - sunAt.y) < 70) continue;
      double r = sky.Uniform(5, 9);
      c.Add(ShapeKit::Star(s, r, r * 0.45, 5, -kPi / 2), PL::Mix(sun, bands[0], 0.15));
    }
  } else {
    c.Add(ShapeKit::Circle(sunAt, 78, 72), PL::Mix(bands[3], sun, 0.35));
    c.Add(ShapeKit::Circle(sunAt, 58, 64), PL::Mix(bands[3], sun, 0.65));
    c.Add(ShapeKit::Circle(sunAt, 40, 56), sun);
    int clouds = sky.Int(2, 3);
    for (int i = 0; i < clouds; ++i) {
      Point at{sky.Uniform(60, 452), sky.Uniform(50, horizon - 90)};
      Cloud(c, sky, at, sky.Uniform(38, 62), PL::Mix(bands[4], C("#FFFFFA"), 0.6));
    }
  }

  std::vector<Color> ranges;
  for (const char* h : time.mountains) ranges.push_back(C(h));
  int layers = static_cast<int>(ranges.size());
  for (int k = 0; k < layers; ++k) {
    double base = horizon + 10 + k * 38.0;
    // Nearer ranges sit lower and get fewer, smoother segments: 12, 10, then 8.
    std::vector<Point> ridge = Ridge(land, base - 40 + k * 12.0, 1.6 - k * 0.3, 12 - k * 2);
    Mountains(c, land, ridge, base + 120, ranges[static_cast<size_t>(k)], k == 0 && timeIndex <= 2);
  }

  bool lake = land.Chance(0.5);
  double hillTop = lake ? 392 : 402;
  Ring hill;
  double phase = land.Uniform(0, kPi);
  for (int i = 0; i <= 32; ++i) {
    double x = kCanvas * i / 32.0;
    hill.push_back({x, hillTop + 18 * std::sin(phase + x / 90.0)});
  }
  hill.push_back({kCanvas, kCanvas});
  hill.push_back({0, kCanvas});
  c.Add(hill, C(time.hill));

  if (lake) {
    double top = 452;
    c.Add(ShapeKit::Rectangle(0, top, kCanvas, kCanvas - top), PL::Shade(PL::Mix(bands[2], bands[4], 0.5), -8));
    for (int i = 0; i < 5; ++i) {
      // The width is drawn first because it limits x, keeping the glint's right end at 492 or
      // less.
      double y = top + 10 + i * 11.0, w = land.Uniform(60, 160), x = land.Uniform(20, 492 - w);
      c.Add(ShapeKit::Rectangle(x, y, w, 4.5), PL::Mix(bands[5], sun, 0.4));
    }
  }
  int trees = land.Int(7, 12);
  for (int i = 0; i < trees; ++i) {
    double x = land.Uniform(16, 496);
    // The same wave as the hill's outline, so the two must change together; the extra 22 to 48
    // units root the tree below the crest.
    double foot = hillTop + 18 * std::sin(phase + x / 90.0) + land.Uniform(22, 48);
    // The trunk reaches 2 % of the height below the foot, under 2 units, so 448 keeps it out of
    // the water at 452.
    if (lake) foot = std::min(foot, 448.0);
    Pine(c, {x, foot}, land.Uniform(58, 96), C(time.tree));
  }

  c.lines.width = 1.1;
  c.title = std::string(time.name) + " in the valley";
  return c;
}

}  // namespace artgen
