// Fill triangulation: coverage equals the fill rule's inside, area equals the outline's,
// no points are added on outlines, degenerate input gives no stray triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/vector/tessellator.h"
#include "tests/engine/vector/geometry_checks.h"

namespace {

using namespace vector_test;
using engine::vector::FillRule;
using engine::vector::Geometry;
using engine::vector::Tessellator;
using engine::vector::TessellationOptions;

// Calls TessellateShape directly with an identity transform, so the resulting vertices can be
// compared with the polygon coordinates.
std::vector<Geometry> Fill(const std::vector<Polygon>& polygons, FillRule rule) {
  std::vector<Geometry> out;
  Tessellator::TessellateShape(PolygonShape(polygons, rule), engine::Matrix2D::Identity(), TessellationOptions{}, out);
  return out;
}

// Every grid point away from the outline is covered once when inside, never otherwise.
void ExpectExactCoverage(const std::vector<Polygon>& polygons, FillRule rule, const std::vector<Geometry>& geometry,
                         const std::string& name) {
  // One range serves both axes, which makes the sampled area a square around all contours.
  float lo = 1e30f, hi = -1e30f;
  for (const auto& p : polygons)
    for (Vector2 v : p) lo = std::fmin(lo, std::fmin(v.x, v.y)), hi = std::fmax(hi, std::fmax(v.x, v.y));
  // Stops after five failures, so that a broken mesh does not flood the output.
  int failures = 0;
  const int n = 61;
  for (int j = 0; j <= n && failures < 5; ++j)
    for (int i = 0; i <= n && failures < 5; ++i) {
      // The grid reaches one unit beyond the outline to catch stray triangles outside. The
      // fractions 0.37 and 0.61 keep samples off round coordinates: for a square from 0 to 10 the
      // first point is about (-0.93, -0.88) and the step is about 0.2.
      Vector2 p{lo - 1 + (hi - lo + 2) * (float(i) + 0.37f) / float(n), lo - 1 + (hi - lo + 2) * (float(j) + 0.61f) / float(n)};
      // So close to an edge, float rounding could put the point on either side, so no count can be
      // demanded.
      if (DistanceToOutline(polygons, p) < 1e-3f) continue;
      int w = Winding(polygons, p);
      // The expected count is one or zero, never the winding itself. With a winding of 2, nonzero
      // expects 1 and even-odd expects 0, so triangles that overlap are reported as errors.
      int expected = (rule == FillRule::EvenOdd ? (w & 1) != 0 : w != 0) ? 1 : 0;
      int got = CoverCount(geometry, p);
      if (got != expected) {
        ++failures;
        ADD_FAILURE() << name << ": point (" << p.x << ", " << p.y << ") covered " << got << " times, expected "
                      << expected << " (winding " << w << ")";
      }
    }
}

double Area(const std::vector<Geometry>& list) {
  double a = 0;
  for (const auto& g : list) a += TriangleArea(g);
  return a;
}

// Keeps the region and flips the sign of its winding, which turns a nested square into a hole
// under the nonzero rule.
Polygon Reversed(Polygon p) { return Polygon(p.rbegin(), p.rend()); }
// Corners run in the direction that Winding counts as +1.
Polygon Square(float x, float y, float s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

// A polygon with teeth on top and bottom: many split and merge vertices in the sweep.
Polygon Comb(int teeth) {
  // The top zigzags between y = 0 and 5, the bottom between 10 and 6. At odd x the two come within
  // one unit but never touch, so the outline stays simple and ShoelaceArea holds for it. The width
  // is twice the number of teeth.
  Polygon top, bottom;
  for (int i = 0; i <= teeth; ++i) {
    top.push_back({float(i) * 2, 0});
    if (i < teeth) top.push_back({float(i) * 2 + 1, 5});
  }
  for (int i = teeth; i >= 0; --i) {
    bottom.push_back({float(i) * 2, 10});
    if (i > 0) bottom.push_back({float(i) * 2 - 1, 6});
  }
  Polygon p = top;
  p.insert(p.end(), bottom.begin(), bottom.end());
  return p;
}

// Sums signed areas over all contours and takes the absolute value at the end. That equals the
// filled area for a simple outline; where contours cross or nest, the sum no longer matches a fill
// rule, so such cases state their areas as numbers.
double ShoelaceArea(const std::vector<Polygon>& polygons) {
  double a = 0;
  for (const auto& p : polygons)
    for (size_t i = 0; i < p.size(); ++i) {
      Vector2 u = p[i], v = p[(i + 1) % p.size()];
      a += double(u.x) * v.y - double(v.x) * u.y;
    }
  return std::fabs(a) / 2;
}

Polygon Star(int points, float outer, float inner, float phase) {
  Polygon p;
  // Even steps use the outer radius and odd steps the inner one, so 9 points give 18 vertices
  // spaced evenly around the origin.
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 ? inner : outer;
    float a = phase + float(i) * 3.14159265f / float(points);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

struct FillCase {
  const char* name;
  std::vector<Polygon> polygons;
  double nonZeroArea;  // < 0: checked by coverage only
  // A negative value skips the area check here too.
  double evenOddArea;
};

std::vector<FillCase> Cases() {
  Polygon pentagram{{0, -10}, {5.878f, 8.09f}, {-9.511f, -3.09f}, {9.511f, -3.09f}, {-5.878f, 8.09f}};
  // Areas are worked out by hand where contours interact. Two squares of 100 overlapping by 25
  // cover 175, and even-odd also drops the overlap itself, leaving 150. The bow tie is two
  // triangles of 25. The horizontal runs are 10 by 4 less a notch of 2 by 2, giving 36. The nested
  // squares all wind the same way, so nonzero fills the full 144, while even-odd gives 144 - 64 +
  // 16 = 96.
  return {
      {"square", {Square(0, 0, 10)}, 100, 100},
      {"hole wound the other way", {Square(0, 0, 10), Reversed(Square(3, 3, 4))}, 84, 84},
      {"hole wound the same way", {Square(0, 0, 10), Square(3, 3, 4)}, 100, 84},
      {"overlapping contours", {Square(0, 0, 10), Square(5, 5, 10)}, 175, 150},
      {"squares touching at a corner", {Square(0, 0, 10), Square(10, 10, 10)}, 200, 200},
      {"squares sharing an edge", {Square(0, 0, 10), Square(10, 0, 10)}, 200, 200},
      {"bow tie", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 50, 50},
      {"pentagram", {pentagram}, -1, -1},
      {"comb", {Comb(12)}, ShoelaceArea({Comb(12)}), ShoelaceArea({Comb(12)})},
      {"star", {Star(9, 10, 3, 0.1f)}, ShoelaceArea({Star(9, 10, 3, 0.1f)}), ShoelaceArea({Star(9, 10, 3, 0.1f)})},
      {"collinear and repeated points", {{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 10}}}, 100, 100},
      {"horizontal runs", {{{0, 0}, {4, 0}, {4, 2}, {6, 2}, {6, 0}, {10, 0}, {10, 4}, {0, 4}}}, 36, 36},
      {"nested three deep", {Square(0, 0, 12), Square(2, 2, 8), Square(4, 4, 4)}, 144, 144 - 64 + 16},
  };
}

TEST(FillTessellation, CoverageAndAreaMatchTheFillRule) {
  for (const FillCase& c : Cases()) {
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      std::string name = std::string(c.name) + (rule == FillRule::NonZero ? " (nonzero)" : " (evenodd)");
      auto geometry = Fill(c.polygons, rule);
      ExpectExactCoverage(c.polygons, rule, geometry, name);
      double expected = rule == FillRule::NonZero ? c.nonZeroArea : c.evenOddArea;
      if (expected >= 0) {
        // The tolerance grows with the area, 0.2 for an area of 200, but does not fall below 1e-3.
        EXPECT_NEAR(Area(geometry), expected, 1e-3 * std::max(1.0, expected)) << name;
      }
    }
  }
}

TEST(FillTessellation, PentagramRulesDifferByTheCentre) {
  Polygon pentagram{{0, -10}, {5.878f, 8.09f}, {-9.511f, -3.09f}, {9.511f, -3.09f}, {-5.878f, 8.09f}};
  // The outline goes round the centre twice, so its winding there is nonzero but even.
  EXPECT_EQ(CoverCount(Fill({pentagram}, FillRule::NonZero), {0, 0}), 1);
  EXPECT_EQ(CoverCount(Fill({pentagram}, FillRule::EvenOdd), {0, 0}), 0);
  EXPECT_GT(Area(Fill({pentagram}, FillRule::NonZero)), Area(Fill({pentagram}, FillRule::EvenOdd)));
}

TEST(FillTessellation, RandomPolygonsAreCoveredExactly) {
  // The seed is fixed so that a failing round can be repeated.
  std::mt19937 generator(20240611u);
  std::uniform_real_distribution<float> coord(-20, 20);
  for (int round = 0; round < 40; ++round) {
    // Cycles through one, two and three contours per round, which may cross themselves and one
    // another.
    std::vector<Polygon> polygons(1 + round % 3);
    for (auto& p : polygons) {
      int n = 3 + int(generator() % 9);
      // Rounding to quarters makes repeated points, shared heights and collinear edges far more
      // likely than free floats would.
      for (int i = 0; i < n; ++i) p.push_back({std::round(coord(generator) * 4) / 4, std::round(coord(generator) * 4) / 4});
    }
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd})
      ExpectExactCoverage(polygons, rule, Fill(polygons, rule), "random polygon " + std::to_string(round));
  }
}

TEST(FillTessellation, SimpleOutlinesGetNoNewPoints) {
  // Two shapes that share a jagged edge: when neither mesh adds points, the shared
  // edge is made of the same vertices on both sides and cannot crack.
  Polygon comb = Comb(8);
  Polygon below;  // the region under the comb's lower teeth, sharing that edge
  for (const Vector2& v : comb)
    if (v.y >= 6) below.push_back(v);
  below.push_back({0, 20});
  below.push_back({16, 20});
  // Reversal makes this polygon run the same way round as the comb, so the shared edge is
  // traversed in opposite directions by the two shapes.
  std::reverse(below.begin(), below.end());
  for (const auto& polygon : {comb, below}) {
    auto geometry = Fill({polygon}, FillRule::NonZero);
    ASSERT_EQ(geometry.size(), 1u);
    for (Vector2 v : geometry[0].vertices)
      EXPECT_NE(std::find(polygon.begin(), polygon.end(), v), polygon.end()) << "added point " << v.x << ", " << v.y;
  }
  auto a = Fill({comb}, FillRule::NonZero), b = Fill({below}, FillRule::NonZero);
  for (size_t i = 0; i + 1 < below.size(); ++i) {
    // Points just either side of the shared edge are covered by exactly one shape.
    if (below[i].y > 10 || below[i + 1].y > 10) continue;
    Vector2 p = Vector2::Lerp(below[i], below[i + 1], 0.5f);
    // A sum of 0 would mean a crack and 2 an overlap. For the edge between (0, 10) and (1, 6) the
    // probes sit just above and below (0.5, 8).
    for (float dy : {-1e-3f, 1e-3f}) EXPECT_EQ(CoverCount(a, p + Vector2(0, dy)) + CoverCount(b, p + Vector2(0, dy)), 1);
  }
}

TEST(FillTessellation, DegenerateContoursGiveNoTriangles) {
  const std::vector<std::vector<Polygon>> cases = {
      {{{0, 0}, {10, 0}, {5, 0}}},                   // zero area, doubling back
      {{{1, 1}, {1, 1}, {1, 1}}},                    // one repeated point
      {{{0, 0}, {10, 10}}},                          // two points
      {{}},                                          // nothing
      {Square(0, 0, 10), Reversed(Square(0, 0, 10))},  // a contour cancelled by its reverse
      {{{0, 0}, {1e-30f, 0}, {0, 1e-30f}}},          // below float resolution
      {{{0, 0}, {0, 10}, {0, 5}, {0, 8}}},           // every point on one vertical line
  };
  for (size_t i = 0; i < cases.size(); ++i)
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      auto geometry = Fill(cases[i], rule);
      // Area adds absolute values, so triangles of opposite winding cannot cancel out and hide
      // here.
      EXPECT_NEAR(Area(geometry), 0.0, 1e-12) << "case " << i;
    }
}

// No particular coverage is expected from such input, only that tessellation returns and its
// indices stay in range. In the second case 3e38 minus -3e38 exceeds the float range, so plain
// coordinate differences overflow to infinity.
TEST(FillTessellation, NonFiniteAndHugeCoordinatesDoNotCrash) {
  float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<Polygon>> cases = {
      {{{0, 0}, {inf, 0}, {0, 10}, {nan, nan}, {10, 10}}},
      {{{-3e38f, -3e38f}, {3e38f, -3e38f}, {0, 3e38f}}},
  };
  for (const auto& c : cases)
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      auto geometry = Fill(c, rule);
      for (const auto& g : geometry)
        for (uint32_t index : g.indices) ASSERT_LT(index, g.vertices.size());
    }
}

}  // namespace
