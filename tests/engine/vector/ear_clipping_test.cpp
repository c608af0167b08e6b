// The ear-clipping path for single simple contours: it is taken only when the contour is
// proven simple, and then covers exactly what the sweep covers; anything that crosses or
// touches itself is refused and left to the sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/vector/detail/ear_clipper.h"
#include "engine/vector/detail/fill_triangulator.h"
#include "tests/engine/vector/geometry_checks.h"

namespace {

using namespace vector_test;
using engine::vector::FillRule;
using engine::vector::Geometry;
using engine::vector::detail::EarClipper;
using engine::vector::detail::FillTriangulator;

Geometry Triangulate(const std::vector<Polygon>& contours, FillRule rule) {
  static FillTriangulator triangulator;  // reused, as the tessellator does per thread
  Geometry g;
  triangulator.Triangulate(contours, rule, g.vertices, g.indices);
  return g;
}

// The sweep's answer for the same contour: an extra contour without area keeps the
// input off the single-contour paths without changing what is inside.
Geometry Sweep(const Polygon& polygon, FillRule rule) { return Triangulate({polygon, {}}, rule); }

bool EarPathTakes(const Polygon& polygon) {
  std::vector<EarClipper::Point> ring;
  for (Vector2 v : polygon) ring.push_back({v.x, v.y});
  float lo = 1e30f, hi = -1e30f, maxAbs = 0;
  for (Vector2 v : polygon) {
    lo = std::fmin(lo, std::fmin(v.x, v.y)), hi = std::fmax(hi, std::fmax(v.x, v.y));
    maxAbs = std::fmax(maxAbs, std::fmax(std::fabs(v.x), std::fabs(v.y)));
  }
  EarClipper clipper;
  std::vector<Vector2> vertices;
  std::vector<uint32_t> indices;
  bool taken = clipper.Triangulate(ring, std::fmax(hi - lo, maxAbs) * 1e-7, vertices, indices);
  if (!taken) {
    EXPECT_TRUE(vertices.empty() && indices.empty()) << "a refused contour left output behind";
  }
  return taken;
}

// Grid points away from the outline are covered once inside, never outside.
int CoverageFailures(const Polygon& polygon, FillRule rule, const Geometry& g) {
  float lo = 1e30f, hi = -1e30f;
  for (Vector2 v : polygon) lo = std::fmin(lo, std::fmin(v.x, v.y)), hi = std::fmax(hi, std::fmax(v.x, v.y));
  int failures = 0;
  const int n = 53;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      Vector2 p{lo + (hi - lo) * (float(i) + 0.37f) / float(n), lo + (hi - lo) * (float(j) + 0.61f) / float(n)};
      if (DistanceToOutline({polygon}, p) < 1e-3f * std::fmax(1.0f, hi - lo)) continue;
      int w = Winding({polygon}, p);
      bool inside = rule == FillRule::EvenOdd ? (w & 1) != 0 : w != 0;
      if (CoverCount(g, p) != (inside ? 1 : 0)) ++failures;
    }
  return failures;
}

Polygon Reversed(Polygon p) { return Polygon(p.rbegin(), p.rend()); }

Polygon Comb(int teeth) {
  Polygon p;
  for (int i = 0; i < teeth; ++i) p.insert(p.end(), {{float(i) * 2, 0}, {float(i) * 2 + 1, 0}, {float(i) * 2 + 1, 8}, {float(i) * 2 + 2, 8}});
  p.push_back({float(teeth) * 2, 10});
  p.push_back({0, 10});
  return p;
}

// A two-armed spiral: long, thin and concave, with many corners (the z-order path).
Polygon Spiral(int turnsSteps) {
  Polygon outer, inner;
  for (int i = 0; i < turnsSteps; ++i) {
    float a = float(i) * 0.12f, r = 2 + a * 1.5f;
    outer.push_back({r * std::cos(a), r * std::sin(a)});
    inner.push_back({(r - 1.2f) * std::cos(a), (r - 1.2f) * std::sin(a)});
  }
  Polygon p = outer;
  p.insert(p.end(), inner.rbegin(), inner.rend());
  return p;
}

// Random corners sorted by angle round the origin: simple, star-shaped, very jagged.
Polygon RandomStar(unsigned seed, int n, float minRadius = 1) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> radius(minRadius, 20);
  Polygon p;
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * float(i) / float(n);
    float r = radius(generator);
    p.push_back({std::round(r * std::cos(a) * 64) / 64, std::round(r * std::sin(a) * 64) / 64});
  }
  return p;
}

struct ContourCase {
  std::string name;
  Polygon polygon;
  bool simple;  // the ear path must take it (true) or refuse it (false)
};

std::vector<ContourCase> Cases() {
  return {
      {"L shape", {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}}, true},
      {"L shape clockwise", Reversed({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}}), true},
      {"comb", Comb(10), true},
      {"spiral", Spiral(80), true},
      {"random star, 20 corners", RandomStar(7u, 20), true},
      {"random ring, 180 corners", RandomStar(11u, 180, 10), true},
      // Many corners: ear tests can walk far, the sweep is quicker and takes them.
      {"random ring, 400 corners", RandomStar(11u, 400, 10), false},
      {"collinear corners along the edges", {{0, 0}, {2, 0}, {5, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 4}}, true},
      {"corners a hair off a line", {{0, 0}, {5, 1e-3f}, {10, 0}, {10, 10}, {5, 9.999f}, {5, 5}, {0, 10}}, true},
      {"touches itself at a corner", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, false},
      {"corner on another edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, false},
      {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
      {"pentagram", {{0, -10}, {5.878f, 8.09f}, {-9.511f, -3.09f}, {9.511f, -3.09f}, {-5.878f, 8.09f}}, false},
      {"spike folding back on its edge", {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {8, 10}, {0, 10}}, false},
  };
}

TEST(EarClipping, TakesSimpleContoursAndRefusesTheRest) {
  for (const ContourCase& c : Cases()) EXPECT_EQ(EarPathTakes(c.polygon), c.simple) << c.name;
}

TEST(EarClipping, CoversWhatTheSweepCoversUnderBothRules) {
  for (const ContourCase& c : Cases())
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      std::string name = c.name + (rule == FillRule::NonZero ? " (nonzero)" : " (evenodd)");
      Geometry fast = Triangulate({c.polygon}, rule), sweep = Sweep(c.polygon, rule);
      double area = TriangleArea(sweep);
      EXPECT_GT(area, 0) << name;
      EXPECT_NEAR(TriangleArea(fast), area, 1e-6 * area) << name;
      EXPECT_EQ(CoverageFailures(c.polygon, rule, fast), 0) << name;
      for (size_t i = 0; i + 2 < fast.indices.size(); i += 3) {
        Vector2 a = fast.vertices[fast.indices[i]], b = fast.vertices[fast.indices[i + 1]], d = fast.vertices[fast.indices[i + 2]];
        EXPECT_GT(Vector2::Cross(b - a, d - a), 0) << name << ": triangle " << i / 3 << " not counter-clockwise";
      }
    }
}

TEST(EarClipping, RepeatedPointsAreDroppedBeforeTheProof) {
  // Repeats (and a closing repeat of the first point) must not read as a self-touch.
  Polygon withRepeats{{0, 0}, {10, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}};
  Geometry g = Triangulate({withRepeats}, FillRule::NonZero);
  EXPECT_NEAR(TriangleArea(g), 64, 1e-9);
  EXPECT_EQ(CoverageFailures(withRepeats, FillRule::NonZero, g), 0);
  EXPECT_LE(g.vertices.size(), 6u) << "repeated points were kept";
}

TEST(EarClipping, RandomSimpleContoursMatchTheSweep) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    Polygon p = RandomStar(seed * 7919u, 3 + int(seed * 13 % 150));
    Geometry fast = Triangulate({p}, FillRule::NonZero), sweep = Sweep(p, FillRule::NonZero);
    double area = TriangleArea(sweep);
    EXPECT_NEAR(TriangleArea(fast), area, 1e-6 * area) << "seed " << seed;
    EXPECT_EQ(CoverageFailures(p, FillRule::NonZero, fast), 0) << "seed " << seed;
  }
}

}  // namespace
