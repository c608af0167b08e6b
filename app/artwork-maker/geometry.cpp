/*
 * Measures, tests and thins polygons made of closed point rings. Loops over edges let j trail i,
 * starting at the last point, which brings in the implied closing edge; on an empty ring n - 1
 * wraps round, but the loop body never runs. SegmentDistanceSquared serves both the distance
 * queries and the simplifier.
 */
#include "app/artwork-maker/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artwork {

namespace {

// Projects p onto the line and clamps t to the segment, so past an end the distance is to that
// end: p (3,4) against (0,0)-(2,0) gives t = 1.5, cut to 1, and 1 + 16 = 17. Equal end points
// measure to a.
double SegmentDistanceSquared(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double lengthSquared = dx * dx + dy * dy;
  double t = 0.0;
  if (lengthSquared > 0.0) {
    t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0, 1.0);
  }
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Douglas-Peucker on the open run points[first..last], marking kept points.
void MarkKept(const Ring& points, size_t first, size_t last, double toleranceSquared, std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = -1.0;
  size_t worstIndex = first;
  for (size_t i = first + 1; i < last; ++i) {
    double d = SegmentDistanceSquared(points[i], points[first], points[last]);
    if (d > worst) {
      worst = d;
      worstIndex = i;
    }
  }
  // Strictly greater, so a tolerance of 0 still drops exactly collinear points. The kept point
  // splits the run, and each part is then judged against its own chord.
  if (worst > toleranceSquared) {
    keep[worstIndex] = true;
    MarkKept(points, first, worstIndex, toleranceSquared, keep);
    MarkKept(points, worstIndex, last, toleranceSquared, keep);
  }
}

}  // namespace

double SignedArea(const Ring& ring) {
  double sum = 0.0;
  size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    sum += (ring[j].x * ring[i].y) - (ring[i].x * ring[j].y);
  }
  return sum * 0.5;
}

Point Centroid(const Ring& ring) {
  double area = 0.0, cx = 0.0, cy = 0.0;
  size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    // f is twice the signed area of the triangle with the origin, so area ends up as six times the
    // ring's area, the divisor the centroid formula needs. The sign cancels, so either winding
    // works.
    double f = ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    cx += (ring[j].x + ring[i].x) * f;
    cy += (ring[j].y + ring[i].y) * f;
    area += f * 3.0;
  }
  if (std::fabs(area) < 1e-12) return n ? ring[0] : Point{};
  return {cx / area, cy / area};
}

double Area(const Region& region) {
  if (region.rings.empty()) return 0.0;
  double area = std::fabs(SignedArea(region.rings[0]));
  for (size_t i = 1; i < region.rings.size(); ++i) area -= std::fabs(SignedArea(region.rings[i]));
  return std::max(area, 0.0);
}

Bounds BoundsOf(const Ring& ring) {
  Bounds b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const Point& p : ring) {
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  if (ring.empty()) b = Bounds{};
  return b;
}

Bounds BoundsOf(const Region& region) {
  Bounds b{};
  bool first = true;
  for (const Ring& ring : region.rings) {
    // An empty ring reports a box of zeros, which would pull the result towards the origin.
    if (ring.empty()) continue;
    Bounds r = BoundsOf(ring);
    if (first) {
      b = r;
      first = false;
    } else {
      b.minX = std::min(b.minX, r.minX);
      b.minY = std::min(b.minY, r.minY);
      b.maxX = std::max(b.maxX, r.maxX);
      b.maxY = std::max(b.maxY, r.maxY);
    }
  }
  return b;
}

bool Contains(const Region& region, Point p) {
  bool inside = false;
  for (const Ring& ring : region.rings) {
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Point& a = ring[i];
      const Point& b = ring[j];
      // Casts a ray towards larger x and flips on each crossing. The half-open y test counts a
      // corner the ring passes through once and skips horizontal edges, so the division never
      // meets zero. In a square from 0 to 2, at y = 1, x = 0 counts as inside and x = 2 as
      // outside.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  }
  return inside;
}

double DistanceToEdges(const Region& region, Point p) {
  double best = std::numeric_limits<double>::max();
  for (const Ring& ring : region.rings) {
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) best = std::min(best, SegmentDistanceSquared(p, ring[j], ring[i]));
  }
  // Squares are compared and the root is taken once. With no edges the result is the root of the
  // largest double, not zero.
  return std::sqrt(best);
}

double SignedDistance(const Region& region, Point p) {
  // One pass computes both the crossing parity and the nearest edge.
  bool inside = false;
  double best = std::numeric_limits<double>::max();
  for (const Ring& ring : region.rings) {
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Point& a = ring[i];
      const Point& b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      best = std::min(best, SegmentDistanceSquared(p, a, b));
    }
  }
  double d = std::sqrt(best);
  return inside ? d : -d;
}

bool SegmentTouchesBox(Point a, Point b, const Bounds& box) {
  // Liang-Barsky clipping of the segment against the box.
  double t0 = 0.0, t1 = 1.0;
  double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  // t0 to t1 is the part of the segment still inside. For (-1,1)-(3,1) and a box from 0 to 2, the
  // left side gives t0 = 1/4 and the right side t1 = 3/4, so they touch. Where the segment runs
  // parallel to a side, p is zero and q alone decides.
  const double q[4] = {a.x - box.minX, box.maxX - a.x, a.y - box.minY, box.maxY - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

Ring SimplifyRing(const Ring& ring, double tolerance) {
  if (ring.size() <= 3) return ring;
  // Split the ring at the point farthest from its first point, so both halves are
  // open runs for Douglas-Peucker.
  size_t far = 0;
  double farDistance = -1.0;
  for (size_t i = 1; i < ring.size(); ++i) {
    double dx = ring[i].x - ring[0].x, dy = ring[i].y - ring[0].y;
    double d = dx * dx + dy * dy;
    if (d > farDistance) {
      farDistance = d;
      far = i;
    }
  }
  Ring closed = ring;
  // The repeated first point lets the second run end where the ring began; the result loop leaves
  // it out again.
  closed.push_back(ring[0]);
  std::vector<bool> keep(closed.size(), false);
  keep[0] = keep[far] = keep[closed.size() - 1] = true;
  double toleranceSquared = tolerance * tolerance;
  MarkKept(closed, 0, far, toleranceSquared, keep);
  MarkKept(closed, far, closed.size() - 1, toleranceSquared, keep);
  Ring result;
  for (size_t i = 0; i + 1 < closed.size(); ++i)
    if (keep[i]) result.push_back(closed[i]);
  // A ring thinner than the tolerance can shrink to its two fixed points, which enclose nothing,
  // so the original comes back unchanged.
  if (result.size() < 3) return ring;
  return result;
}

}  // namespace artwork
