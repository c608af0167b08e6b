/*
 * Runs boolean operations by turning regions into Clipper's integer paths, executing there and
 * scaling the result back. Union, Intersect and Difference share Run, with non-zero filling for
 * both operands. ClipPolyline goes its own way because open lines need a different kind of result
 * from Clipper.
 */
#include "app/artwork-maker/region_ops.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace artwork {

namespace {

// Grid steps per unit: points snap to 1/1024, so 0.3 becomes 307 and returns as about 0.2998.
constexpr double kScale = 1024.0;

ClipperLib::IntPoint ToIntPoint(const Point& p) {
  return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                              static_cast<ClipperLib::cInt>(std::llround(p.y * kScale)));
}

ClipperLib::Paths ToPaths(const Region& region) {
  ClipperLib::Paths paths;
  for (const Ring& ring : region.rings) {
    if (ring.size() < 3) continue;
    ClipperLib::Path path;
    for (const Point& p : ring) path.push_back(ToIntPoint(p));
    paths.push_back(std::move(path));
  }
  return paths;
}

// Holes come back as further rings, wound against their outer ring as Clipper does, so the region
// can go through another non-zero operation.
Region ToRegion(const ClipperLib::Paths& paths) {
  Region region;
  for (const ClipperLib::Path& path : paths) {
    Ring ring;
    for (const ClipperLib::IntPoint& p : path) ring.push_back({p.X / kScale, p.Y / kScale});
    if (ring.size() >= 3) region.rings.push_back(std::move(ring));
  }
  return region;
}

Region Run(ClipperLib::ClipType type, const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
  ClipperLib::Clipper c;
  c.AddPaths(a, ClipperLib::ptSubject, true);
  // With no clip paths a union or difference yields the subject itself, normalised, and an
  // intersection yields nothing.
  if (!b.empty()) c.AddPaths(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return ToRegion(out);
}

}  // namespace

// Needs two passes: two overlapping circles wound opposite ways would sum to 1 - 1 = 0 in the
// overlap and leave a hole. After the first pass both count 1, the overlap 2, and it stays filled.
Region RegionOps::Union(const std::vector<Region>& regions) {
  ClipperLib::Paths all;
  for (const Region& r : regions) {
    // Each part normalised first, so its own winding cannot cancel another's.
    ClipperLib::Paths own = ToPaths(r);
    ClipperLib::Clipper c;
    c.AddPaths(own, ClipperLib::ptSubject, true);
    ClipperLib::Paths fixed;
    c.Execute(ClipperLib::ctUnion, fixed, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    all.insert(all.end(), fixed.begin(), fixed.end());
  }
  return Run(ClipperLib::ctUnion, all, {});
}

Region RegionOps::Intersect(const Region& a, const Region& b) { return Run(ClipperLib::ctIntersection, ToPaths(a), ToPaths(b)); }

Region RegionOps::Difference(const Region& a, const Region& b) { return Run(ClipperLib::ctDifference, ToPaths(a), ToPaths(b)); }

std::vector<Ring> RegionOps::ClipPolyline(const Ring& points, const Bounds& box) {
  std::vector<Ring> out;
  if (points.size() < 2) return out;
  ClipperLib::Path line;
  for (const Point& p : points) line.push_back(ToIntPoint(p));
  ClipperLib::Path frame{ToIntPoint({box.minX, box.minY}), ToIntPoint({box.maxX, box.minY}),
                         ToIntPoint({box.maxX, box.maxY}), ToIntPoint({box.minX, box.maxY})};
  ClipperLib::Clipper c;
  // The false marks the path as open, which Clipper accepts for subjects only.
  c.AddPath(line, ClipperLib::ptSubject, false);
  c.AddPath(frame, ClipperLib::ptClip, true);
  // Clipper hands out open paths only through a PolyTree; a plain Paths result is refused for
  // them.
  ClipperLib::PolyTree tree;
  c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Paths open;
  ClipperLib::OpenPathsFromPolyTree(tree, open);
  // A line that leaves the box and enters it again gives one ring per stay inside.
  for (const ClipperLib::Path& path : open) {
    Ring ring;
    for (const ClipperLib::IntPoint& p : path) ring.push_back({p.X / kScale, p.Y / kScale});
    if (ring.size() >= 2) out.push_back(std::move(ring));
  }
  return out;
}

}  // namespace artwork
