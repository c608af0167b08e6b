/*
 * Builds the outlines the picture styles are made of, as rings of points, and cuts them along
 * lines. Angles are in radians, and the edge from the last point back to the first is implied.
 * VoronoiCells starts each cell from the whole boundary and trims it with repeated calls of
 * ClipHalfPlane. Nothing is kept between calls.
 */
#include "tools/artwork-generator/shape_kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

namespace {
constexpr double kPi = std::numbers::pi;
}

Ring ShapeKit::Circle(Point centre, double radius, int segments) {
  return RegularPolygon(centre, radius, std::max(segments, 8), 0.0);
}

Ring ShapeKit::Rectangle(double x, double y, double width, double height) {
  return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
}

Ring ShapeKit::RegularPolygon(Point centre, double radius, int sides, double rotation) {
  Ring ring;
  for (int i = 0; i < sides; ++i) {
    double a = rotation + 2.0 * kPi * i / sides;
    ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return ring;
}

Ring ShapeKit::Star(Point centre, double outer, double inner, int points, double rotation) {
  Ring ring;
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate at half the spacing of the tips: five points give ten
    // corners 36 degrees apart, starting with a tip at the rotation angle.
    double a = rotation + kPi * i / points;
    double r = (i % 2 == 0) ? outer : inner;
    ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return ring;
}

// The width grows with the distance from the centre, so halfWidth acts like an angle: 0.1 at
// distance 150 gives 15 units to each side. belly must lie strictly between 0 and 1; at 1 the tip
// would divide zero by zero, and at 0 the inner end would not close.
Ring ShapeKit::Petal(Point centre, double angle, double r0, double r1, double halfWidth, double belly, int steps) {
  // The outline runs out along one side and back along the other; the width follows a
  // smooth bump that peaks at `belly` and closes at both ends.
  Ring ring;
  auto width = [&](double t) {
    double u = t < belly ? t / belly : (1.0 - t) / (1.0 - belly);
    return halfWidth * std::sin(u * kPi / 2.0);
  };
  double length = r1 - r0;
  double c = std::cos(angle), s = std::sin(angle);
  auto place = [&](double along, double across) {
    double x = r0 + along;
    return Point{centre.x + x * c - across * s, centre.y + x * s + across * c};
  };
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    ring.push_back(place(t * length, width(t) * (r0 + t * length)));
  }
  // Both ends have zero width and are already in the ring, so the way back skips them. Ten steps
  // give 11 + 9 = 20 points.
  for (int i = steps - 1; i > 0; --i) {
    double t = static_cast<double>(i) / steps;
    ring.push_back(place(t * length, -width(t) * (r0 + t * length)));
  }
  return ring;
}

Ring ShapeKit::Sector(Point centre, double r0, double r1, double a0, double a1, int steps) {
  Ring ring;
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    ring.push_back({centre.x + r1 * std::cos(a), centre.y + r1 * std::sin(a)});
  }
  // With no inner radius the inner arc would be a pile of equal points, so the centre stands in
  // for it once.
  if (r0 <= 1e-9) {
    ring.push_back(centre);
    return ring;
  }
  // The inner arc runs backwards so that the outline does not cross itself.
  for (int i = steps; i >= 0; --i) {
    double a = a0 + (a1 - a0) * i / steps;
    ring.push_back({centre.x + r0 * std::cos(a), centre.y + r0 * std::sin(a)});
  }
  return ring;
}

// Keeps the part on the side the normal points away from, including points on the line. The
// normal's length does not matter, because only signs and ratios of the distances are used.
Ring ShapeKit::ClipHalfPlane(const Ring& ring, Point origin, Point normal) {
  Ring out;
  size_t n = ring.size();
  if (n == 0) return out;
  auto side = [&](const Point& p) { return (p.x - origin.x) * normal.x + (p.y - origin.y) * normal.y; };
  for (size_t i = 0; i < n; ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % n];
    double da = side(a), db = side(b);
    if (da <= 0) out.push_back(a);
    // The strict comparisons skip edges that merely touch the line, whose end point is already
    // kept. For a real crossing with da = -1 and db = 3, t is 0.25.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      double t = da / (da - db);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

// Cell i belongs to site i. A cell cut down to fewer than three points is still added to keep that
// match, so callers have to expect such rings.
std::vector<Ring> ShapeKit::VoronoiCells(const std::vector<Point>& sites, const Ring& boundary) {
  std::vector<Ring> cells;
  cells.reserve(sites.size());
  std::vector<size_t> order(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) {
    const Point& s = sites[i];
    for (size_t k = 0; k < sites.size(); ++k) order[k] = k;
    auto d2 = [&](size_t k) {
      double dx = sites[k].x - s.x, dy = sites[k].y - s.y;
      return dx * dx + dy * dy;
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return d2(a) < d2(b); });
    Ring cell = boundary;
    for (size_t k : order) {
      if (k == i) continue;
      // Once the nearest remaining site is farther than twice the cell's reach, no
      // bisector can cut the cell any more.
      double reach = 0.0;
      for (const Point& p : cell) reach = std::max(reach, (p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y));
      // Both sides are squared, hence the 4 for twice the reach. With a reach of 10, a site 21
      // away stops the loop (441 > 400), as its bisector lies 10.5 away. Sorting by distance is
      // what allows stopping here.
      if (d2(k) > 4.0 * reach) break;
      Point mid{(s.x + sites[k].x) / 2, (s.y + sites[k].y) / 2};
      // The normal points towards the other site, so the clip keeps the half nearer to s. A site
      // at the same position gives a zero normal and cuts nothing.
      cell = ClipHalfPlane(cell, mid, {sites[k].x - s.x, sites[k].y - s.y});
      if (cell.size() < 3) break;
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

Region ShapeKit::Single(Ring ring) {
  Region r;
  r.rings.push_back(std::move(ring));
  return r;
}

Point ShapeKit::Centroid(const Ring& ring) { return artwork::Centroid(ring); }

}  // namespace artgen
