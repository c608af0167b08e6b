// The region index must give exactly the answers of Clipper's own point test, since
// the joins of small regions (and so the output) must not depend on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/artwork-maker/region_locator.h"

namespace artwork {
namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// A wavy ring of many points on a coarse integer grid, so that query points often
// fall on vertices, on horizontal edges and on slanted edges.
Path Wavy(double cx, double cy, double radius, int points, double wobble) {
  Path path;
  for (int i = 0; i < points; ++i) {
    double a = 2 * std::numbers::pi * i / points;
    double r = radius * (1.0 + wobble * std::sin(a * 9));
    path.push_back(IntPoint(static_cast<ClipperLib::cInt>(std::lround(cx + r * std::cos(a))),
                            static_cast<ClipperLib::cInt>(std::lround(cy + r * std::sin(a)))));
  }
  return path;
}

Bounds BoundsOfPaths(const Paths& paths) {
  Bounds b{1e18, 1e18, -1e18, -1e18};
  for (const Path& path : paths)
    for (const IntPoint& p : path) {
      b.minX = std::min(b.minX, static_cast<double>(p.X));
      b.minY = std::min(b.minY, static_cast<double>(p.Y));
      b.maxX = std::max(b.maxX, static_cast<double>(p.X));
      b.maxY = std::max(b.maxY, static_cast<double>(p.Y));
    }
  return b;
}

TEST(RegionLocatorTest, AgreesWithClipperOnLongOutlinesManyHolesAndBorders) {
  std::vector<Paths> regions;
  // A long outline (banded edges) with many small holes (banded outlines).
  Paths sea{Wavy(100, 100, 90, 400, 0.08)};
  for (int i = 0; i < 40; ++i) sea.push_back(Wavy(40 + (i % 8) * 16, 50 + (i / 8) * 22, 5, 12, 0.2));
  regions.push_back(sea);
  regions.push_back({Wavy(60, 60, 20, 30, 0.3)});                                 // a short outline
  regions.push_back({{IntPoint(0, 0), IntPoint(50, 0), IntPoint(50, 20), IntPoint(0, 20)}});  // horizontal edges
  std::vector<const Paths*> pointers;
  std::vector<Bounds> bounds;
  for (const Paths& r : regions) {
    pointers.push_back(&r);
    bounds.push_back(BoundsOfPaths(r));
  }
  RegionLocator locator(pointers, bounds);
  int inside = 0, checked = 0;
  for (int y = -5; y <= 205; ++y)
    for (int x = -5; x <= 205; ++x) {
      IntPoint p(x, y);
      const std::vector<size_t>& candidates = locator.Candidates({static_cast<double>(x), static_cast<double>(y)});
      for (size_t r = 0; r < regions.size(); ++r) {
        int crossings = 0;
        for (const Path& path : regions[r]) crossings += ClipperLib::PointInPolygon(p, path) != 0 ? 1 : 0;
        bool expected = crossings % 2 == 1;
        ASSERT_EQ(locator.Contains(r, p), expected) << "region " << r << " at " << x << "," << y;
        if (expected) {
          ++inside;
          ASSERT_NE(std::find(candidates.begin(), candidates.end(), r), candidates.end()) << x << "," << y;
        }
        ++checked;
      }
    }
  EXPECT_GT(inside, checked / 10);  // the grid really probes the regions
}

}  // namespace
}  // namespace artwork
