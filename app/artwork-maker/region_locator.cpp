/*
 * Answers which regions hold a point in two stages. The constructor files each region under the
 * grid cells its bounds touch and sorts the edges of long outlines into horizontal bands.
 * Candidates then looks up one cell in the units of the bounds, and Contains settles a single
 * region in Clipper's integer units by counting the outlines around the point. Locate handles one
 * outline and adds up EdgeVote results over the band at the point's height. The index keeps
 * pointers to the paths, not copies.
 */
#include "app/artwork-maker/region_locator.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// Outlines shorter than this are tested edge by edge.
constexpr size_t kBandedFrom = 48;
// Sets the band count, not a limit: 48 points give 48 / 8 = 6 bands, and an edge crossing several
// bands is listed in each.
constexpr size_t kEdgesPerBand = 8;

// One edge's share of the Hormann-Agathos test that ClipperLib::PointInPolygon makes:
// -1 when the point lies on it, 1 when it flips the inside state, 0 otherwise. Every
// edge decides on its own, so any subset holding all the edges that span the point's
// height gives the same answer.
int EdgeVote(const IntPoint& ip, const IntPoint& next, const IntPoint& pt) {
  if (next.Y == pt.Y) {
    // Only the end point and the inner part of a level edge are tested here; the start point is
    // the end of the edge before, which touches the same height.
    if (next.X == pt.X || (ip.Y == pt.Y && ((next.X > pt.X) == (ip.X < pt.X)))) return -1;
  }
  // A vertex at the point's height counts as not below it, so two edges meeting there flip once.
  // For height 5, the edge 0 to 5 crosses and the edge 5 to 10 does not.
  if ((ip.Y < pt.Y) == (next.Y < pt.Y)) return 0;
  if (ip.X >= pt.X && next.X > pt.X) return 1;
  if (ip.X < pt.X && next.X <= pt.X) return 0;
  double d = static_cast<double>(ip.X - pt.X) * static_cast<double>(next.Y - pt.Y) -
             static_cast<double>(next.X - pt.X) * static_cast<double>(ip.Y - pt.Y);
  if (d == 0.0) return -1;
  // The sign of d, read with the edge's direction, tells whether the edge passes to the right. For
  // the edge (0,0) to (10,10), point (2,5) gives d = 30 and a flip, point (8,5) gives -30 and
  // none.
  return (d > 0) == (next.Y > ip.Y) ? 1 : 0;
}

}  // namespace

void RegionLocator::Bands::Build(cInt low, cInt high, size_t count) {
  minY = low;
  maxY = high;
  // Both ends belong to the range, hence the + 1: heights 0 to 99 in 6 bands give 16.67 each. The
  // floor of 1.0 keeps a flat outline at one band and makes any built Bands differ from the
  // unbuilt height of 0.
  height = std::max(1.0, static_cast<double>(high - low + 1) / static_cast<double>(std::max<size_t>(1, count)));
  items.assign(static_cast<size_t>(std::floor(static_cast<double>(high - low) / height)) + 1, {});
}

// Low and high must lie within the range given to Build, since an offset below minY has no valid
// index.
void RegionLocator::Bands::Add(size_t item, cInt low, cInt high) {
  auto band = [&](cInt y) {
    return std::min(static_cast<size_t>(std::floor(static_cast<double>(y - minY) / height)), items.size() - 1);
  };
  for (size_t k = band(low), last = band(high); k <= last; ++k) items[k].push_back(item);
}

const std::vector<size_t>* RegionLocator::Bands::At(cInt y) const {
  if (y < minY || y > maxY) return nullptr;
  return &items[std::min(static_cast<size_t>(std::floor(static_cast<double>(y - minY) / height)), items.size() - 1)];
}

RegionLocator::RegionLocator(const std::vector<const ClipperLib::Paths*>& regions, const std::vector<Bounds>& bounds) {
  outlines.resize(regions.size());
  for (size_t r = 0; r < regions.size(); ++r) {
    Outlines& region = outlines[r];
    for (const ClipperLib::Path& path : *regions[r]) {
      // The bounds start from path[0], so an empty path must not get further.
      if (path.empty()) continue;
      Outline o;
      o.path = &path;
      o.minX = o.maxX = path[0].X;
      o.minY = o.maxY = path[0].Y;
      for (const IntPoint& p : path) {
        o.minX = std::min(o.minX, p.X);
        o.maxX = std::max(o.maxX, p.X);
        o.minY = std::min(o.minY, p.Y);
        o.maxY = std::max(o.maxY, p.Y);
      }
      if (path.size() >= kBandedFrom) {
        o.edges.Build(o.minY, o.maxY, path.size() / kEdgesPerBand);
        for (size_t i = 0; i < path.size(); ++i) {
          // Edge 0 is the closing one, from the last point to the first.
          const IntPoint& a = path[i == 0 ? path.size() - 1 : i - 1];
          const IntPoint& b = path[i];
          o.edges.Add(i, std::min(a.Y, b.Y), std::max(a.Y, b.Y));
        }
      }
      region.list.push_back(std::move(o));
    }
    // From 12 outlines on, the region gets bands of its own, one for every two outlines.
    if (region.list.size() >= kBandedFrom / 4) {
      cInt low = region.list[0].minY, high = region.list[0].maxY;
      for (const Outline& o : region.list) {
        low = std::min(low, o.minY);
        high = std::max(high, o.maxY);
      }
      region.bands.Build(low, high, region.list.size() / 2);
      for (size_t i = 0; i < region.list.size(); ++i) region.bands.Add(i, region.list[i].minY, region.list[i].maxY);
    }
  }

  bool first = true;
  for (const Bounds& b : bounds) {
    if (first) {
      all = b;
      first = false;
      continue;
    }
    all.minX = std::min(all.minX, b.minX);
    all.minY = std::min(all.minY, b.minY);
    all.maxX = std::max(all.maxX, b.maxX);
    all.maxY = std::max(all.maxY, b.maxY);
  }
  // About four regions per cell on average.
  size_t side = static_cast<size_t>(std::clamp(std::sqrt(static_cast<double>(bounds.size()) / 4.0), 1.0, 256.0));
  columns = rows = side;
  // The tiny minimum keeps CellOf from dividing by zero when all bounds share one x or y.
  cellWidth = std::max(all.Width() / static_cast<double>(columns), 1e-9);
  cellHeight = std::max(all.Height() / static_cast<double>(rows), 1e-9);
  cells.assign(columns * rows, {});
  for (size_t r = 0; r < bounds.size(); ++r) {
    const Bounds& b = bounds[r];
    size_t x0 = CellOf(b.minX, all.minX, cellWidth, columns), x1 = CellOf(b.maxX, all.minX, cellWidth, columns);
    size_t y0 = CellOf(b.minY, all.minY, cellHeight, rows), y1 = CellOf(b.maxY, all.minY, cellHeight, rows);
    // A region goes into each cell its bounds overlap. As r only rises, every cell's list comes
    // out ascending and without duplicates.
    for (size_t y = y0; y <= y1; ++y)
      for (size_t x = x0; x <= x1; ++x) cells[y * columns + x].push_back(r);
  }
}

size_t RegionLocator::CellOf(double value, double origin, double size, size_t count) const {
  double cell = std::floor((value - origin) / size);
  // Values left of the grid land in the first cell and those beyond it in the last, so the index
  // is valid for outside points too.
  if (!(cell > 0.0)) return 0;  // also NaN
  return std::min(static_cast<size_t>(cell), count - 1);
}

// The reference points into the locator's own cells. A point outside the grid gets the list of a
// border cell, so candidates still need Contains.
const std::vector<size_t>& RegionLocator::Candidates(Point p) const {
  return cells[CellOf(p.y, all.minY, cellHeight, rows) * columns + CellOf(p.x, all.minX, cellWidth, columns)];
}

int RegionLocator::Locate(const Outline& outline, const IntPoint& p) {
  // An outline can only hold, or pass through, points within its bounds.
  if (p.X < outline.minX || p.X > outline.maxX || p.Y < outline.minY || p.Y > outline.maxY) return 0;
  const ClipperLib::Path& path = *outline.path;
  if (path.size() < 3) return 0;
  if (outline.edges.height <= 0.0) return ClipperLib::PointInPolygon(p, path);
  int inside = 0;
  // At cannot return null here: the bounds check above uses the same minY and maxY the bands were
  // built with.
  for (size_t i : *outline.edges.At(p.Y)) {
    int vote = EdgeVote(path[i == 0 ? path.size() - 1 : i - 1], path[i], p);
    if (vote < 0) return -1;
    inside ^= vote;
  }
  return inside;
}

bool RegionLocator::Contains(size_t region, const IntPoint& p) const {
  const Outlines& r = outlines[region];
  int crossings = 0;
  if (r.bands.height > 0.0) {
    const std::vector<size_t>* band = r.bands.At(p.Y);
    if (!band) return false;
    for (size_t i : *band)
      if (Locate(r.list[i], p) != 0) ++crossings;
  } else {
    for (const Outline& o : r.list)
      if (Locate(o, p) != 0) ++crossings;
  }
  // A border hit (-1) counts like an inside one. A point in a hole is within two outlines, so 2 %
  // 2 = 0 and it is outside the region.
  return crossings % 2 == 1;
}

}  // namespace artwork
