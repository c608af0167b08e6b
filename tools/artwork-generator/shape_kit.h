// Outline builders for the generated pictures: circles, petals, stars, sectors, and
// convex clipping by half-planes (Voronoi cells).
#pragma once

#include <vector>

#include "app/artwork-maker/geometry.h"

namespace artgen {

using artwork::Point;
using artwork::Region;
using artwork::Ring;

class ShapeKit {
 public:
  static Ring Circle(Point centre, double radius, int segments = 64);
  static Ring Rectangle(double x, double y, double width, double height);
  static Ring RegularPolygon(Point centre, double radius, int sides, double rotation);
  static Ring Star(Point centre, double outer, double inner, int points, double rotation);
  // A petal from radius r0 to r1 along the angle, widest (halfWidth, radians of arc at
  // the middle radius) at fraction `belly` of its length; pointed at the tip.
  static Ring Petal(Point centre, double angle, double r0, double r1, double halfWidth, double belly, int steps = 18);
  // The ring between two radii from angle a0 to a1.
  static Ring Sector(Point centre, double r0, double r1, double a0, double a1, int steps = 12);
  // Keeps the part of a convex ring on the side of the line where dot(p - origin, normal) <= 0.
  static Ring ClipHalfPlane(const Ring& ring, Point origin, Point normal);
  // Voronoi cells of the sites, clipped to a convex boundary ring.
  static std::vector<Ring> VoronoiCells(const std::vector<Point>& sites, const Ring& boundary);
  static Region Single(Ring ring);
  static Point Centroid(const Ring& ring);
};

}  // namespace artgen
