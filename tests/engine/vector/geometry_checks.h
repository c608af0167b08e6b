// Test helpers: coverage of tessellated triangles against the winding of polygons.
#pragma once

#include <cmath>
#include <vector>

#include "engine/vector/geometry.h"
#include "engine/vector/shape.h"

namespace vector_test {

using engine::Vector2;
using Polygon = std::vector<Vector2>;

// Number of triangles of g that contain p strictly.
inline int CoverCount(const engine::vector::Geometry& g, Vector2 p) {
  int count = 0;
  // The bound i + 2 ignores an incomplete triple at the end of the index list.
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    Vector2 a = g.vertices[g.indices[i]], b = g.vertices[g.indices[i + 1]], c = g.vertices[g.indices[i + 2]];
    float d1 = Vector2::Cross(b - a, p - a), d2 = Vector2::Cross(c - b, p - b), d3 = Vector2::Cross(a - c, p - c);
    // Accepts both windings. A point on an edge gives a zero and is not counted, and neither is
    // any point in a triangle of zero area.
    if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) ++count;
  }
  return count;
}

// Sums over all pieces, so overlap between separate geometries shows up as a count above one.
inline int CoverCount(const std::vector<engine::vector::Geometry>& list, Vector2 p) {
  int n = 0;
  for (const auto& g : list) n += CoverCount(g, p);
  return n;
}

inline int Winding(const std::vector<Polygon>& polygons, Vector2 p) {
  int w = 0;
  for (const auto& poly : polygons)
    for (size_t i = 0; i < poly.size(); ++i) {
      Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      // Takes the lower end of an edge as included and the upper end as excluded, so a vertex
      // level with p is not counted twice and horizontal edges drop out. For a square from 0 to 10
      // and p = (5, 5), just the rising edge at x = 10 counts, giving 1.
      if (a.y <= p.y) {
        if (b.y > p.y && Vector2::Cross(b - a, p - a) > 0) ++w;
      } else if (b.y <= p.y && Vector2::Cross(b - a, p - a) < 0) {
        --w;
      }
    }
  return w;
}

inline float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // Clamping keeps the nearest point on the segment; a repeated point has length zero and is
  // measured as a single point, avoiding a division by zero.
  float t = len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, Vector2::Dot(p - a, ab) / len2)) : 0.0f;
  return (a + ab * t - p).Magnitude();
}

inline float DistanceToOutline(const std::vector<Polygon>& polygons, Vector2 p) {
  // With no edges at all this large value is returned, so no sample counts as near an outline.
  float best = 1e30f;
  for (const auto& poly : polygons)
    for (size_t i = 0; i < poly.size(); ++i) best = std::fmin(best, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
  return best;
}

inline double TriangleArea(const engine::vector::Geometry& g) {
  double area = 0;
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    Vector2 a = g.vertices[g.indices[i]], b = g.vertices[g.indices[i + 1]], c = g.vertices[g.indices[i + 2]];
    // Absolute values make the sum independent of winding; overlapping triangles are counted
    // repeatedly.
    area += 0.5 * std::fabs(double(Vector2::Cross(b - a, c - a)));
  }
  return area;
}

inline engine::vector::Shape PolygonShape(const std::vector<Polygon>& polygons, engine::vector::FillRule rule) {
  engine::vector::Shape shape;
  shape.fill = engine::vector::Fill::Solid(engine::Color(1, 0, 0, 1));
  shape.fillRule = rule;
  for (const auto& poly : polygons) {
    engine::vector::BezierContour c;
    c.closed = true;
    // The modulo adds the closing edge explicitly, so the last segment ends on the first point.
    // Repeated points are passed on as segments of zero length.
    for (size_t i = 0; i < poly.size(); ++i)
      c.segments.push_back(engine::vector::BezierSegment::Line(poly[i], poly[(i + 1) % poly.size()]));
    shape.contours.push_back(c);
  }
  return shape;
}

}  // namespace vector_test
