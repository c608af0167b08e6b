#include "app/artwork-maker/planar_map.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/artwork-maker/lab_color.h"
#include "app/artwork-maker/pole_search.h"
#include "app/artwork-maker/region_locator.h"

namespace artwork {

namespace {

using ClipperLib::Clipper;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

// Clipper works on integers: 1/1024 of a user unit is far below anything visible.
constexpr double kScale = 1024.0;

struct Piece {
  Paths paths;
  Fill fill;
  Bounds bounds;
  double area = 0.0;
  bool alive = true;
  bool outlined = false;
  bool lineArt = false;
  int source = -1;  // index of the shape it comes from; -1 once joined from several
};

// An outline is at least this many times as long as it is wide.
constexpr double kOutlineLength = 4.5;
// Share of an outline's border that must run along other pieces.
constexpr double kOutlineAlongOthers = 0.3;
// Lightness (CIELAB L*) at or below which a fill reads as an outline colour.
constexpr double kOutlineLightness = 32.0;

IntPoint ToIntPoint(double x, double y) {
  return IntPoint(static_cast<ClipperLib::cInt>(std::llround(x * kScale)),
                  static_cast<ClipperLib::cInt>(std::llround(y * kScale)));
}

Paths ToPaths(const Region& region) {
  Paths paths;
  for (const Ring& ring : region.rings) {
    if (ring.size() < 3) continue;
    Path path;
    path.reserve(ring.size());
    for (const Point& p : ring) path.push_back(ToIntPoint(p.x, p.y));
    paths.push_back(std::move(path));
  }
  return paths;
}

Ring ToRing(const Path& path) {
  Ring ring;
  ring.reserve(path.size());
  for (const IntPoint& p : path) ring.push_back({static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale});
  return ring;
}

double AreaOf(const Paths& paths) {
  double area = 0.0;
  for (const Path& p : paths) area += ClipperLib::Area(p);
  return std::fabs(area) / (kScale * kScale);
}

Bounds BoundsOfPaths(const Paths& paths) {
  Region r;
  for (const Path& p : paths) r.rings.push_back(ToRing(p));
  return BoundsOf(r);
}

Paths Execute(ClipperLib::ClipType type, const Paths& subject, const Paths& clip,
              ClipperLib::PolyFillType subjectFill = ClipperLib::pftNonZero) {
  Clipper c;
  c.AddPaths(subject, ClipperLib::ptSubject, true);
  if (!clip.empty()) c.AddPaths(clip, ClipperLib::ptClip, true);
  Paths out;
  c.Execute(type, out, subjectFill, ClipperLib::pftNonZero);
  return out;
}

// Splits a result into its connected parts: each outline with its holes.
void CollectParts(const PolyNode& node, std::vector<Paths>& parts) {
  for (const PolyNode* child : node.Childs) {
    if (child->IsHole()) continue;
    Paths part{child->Contour};
    for (const PolyNode* hole : child->Childs) {
      part.push_back(hole->Contour);
      CollectParts(*hole, parts);  // islands inside the hole
    }
    parts.push_back(std::move(part));
  }
}

std::vector<Paths> SplitParts(const Paths& paths) {
  Clipper c;
  c.AddPaths(paths, ClipperLib::ptSubject, true);
  PolyTree tree;
  c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<Paths> parts;
  CollectParts(tree, parts);
  return parts;
}

bool IsFixedBlack(const Fill& fill) { return !fill.IsGradient() && fill.color.ApproximatelyEquals(engine::Color::Black()); }

Region ToRegion(const Paths& paths) {
  // Largest outline first: the game reads the first contour to decide whether the
  // shape takes a number.
  std::vector<size_t> order(paths.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return ClipperLib::Area(paths[a]) > ClipperLib::Area(paths[b]); });
  Region region;
  for (size_t i : order) region.rings.push_back(ToRing(paths[i]));
  return region;
}

bool IsTooSmall(const Piece& piece, const PlanarOptions& options) {
  if (piece.lineArt || IsFixedBlack(piece.fill)) return false;  // the game fills black itself; no label needed
  if (piece.area < options.minRegionArea) return true;
  if (options.minRegionWidth <= 0.0) return false;
  // A region cannot hold a circle wider than the smaller side of its bounds.
  if (std::min(piece.bounds.Width(), piece.bounds.Height()) < options.minRegionWidth) return true;
  return PoleSearch::Find(ToRegion(piece.paths), options.minRegionWidth * 0.1).distance * 2.0 < options.minRegionWidth;
}

double Perimeter(const Paths& paths) {
  double perimeter = 0.0;
  for (const Path& path : paths)
    for (size_t i = 0; i < path.size(); ++i) {
      const IntPoint& a = path[i];
      const IntPoint& b = path[(i + 1) % path.size()];
      perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
    }
  return perimeter;
}

// Up to 48 points spread evenly along the border of piece s, each pushed out of it along
// the edge normal, so each stands for an equal length of border.
std::vector<IntPoint> BorderProbes(const std::vector<Piece>& pieces, size_t s, const RegionLocator& locator) {
  const double grow = 0.75 * kScale;
  const Piece& piece = pieces[s];
  std::vector<IntPoint> probes;
  double step = std::max(Perimeter(piece.paths) / 48.0, 1.0);
  double carried = 0.0;
  for (const Path& path : piece.paths)
    for (size_t i = 0; i < path.size(); ++i) {
      const IntPoint& a = path[i];
      const IntPoint& b = path[(i + 1) % path.size()];
      double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
      double length = std::hypot(dx, dy);
      if (length <= 0.0) continue;
      for (double t = step - carried; t < length; t += step) {
        double x = a.X + dx * t / length, y = a.Y + dy * t / length;
        for (double side : {1.0, -1.0}) {
          IntPoint p(static_cast<ClipperLib::cInt>(x - dy / length * grow * side),
                     static_cast<ClipperLib::cInt>(y + dx / length * grow * side));
          if (!locator.Contains(s, p)) {
            probes.push_back(p);
            break;
          }
        }
      }
      carried = std::fmod(carried + length, step);
    }
  return probes;
}

// The live piece other than `self` that holds the point, or pieces.size().
size_t PieceAt(const std::vector<Piece>& pieces, size_t self, const RegionLocator& locator, const IntPoint& p) {
  Point q{p.X / kScale, p.Y / kScale};
  for (size_t j : locator.Candidates(q)) {
    if (j == self || !pieces[j].alive) continue;
    const Bounds& b = pieces[j].bounds;
    if (q.x < b.minX || q.x > b.maxX || q.y < b.minY || q.y > b.maxY || !locator.Contains(j, p)) continue;
    return j;
  }
  return pieces.size();
}

bool IsDark(const Fill& fill) { return !fill.IsGradient() && LabColor::FromColor(fill.color).l <= kOutlineLightness; }

// Outlines drawn as filled shapes (as doodle and cartoon drawings do): dark, thin, long,
// and running along other pieces for a good share of their border. A dark area of real
// width fails the thinness test and stays a region.
void MarkOutlines(std::vector<Piece>& pieces, const RegionLocator& locator, const PlanarOptions& options) {
  const double limit = options.outlineHalfWidth;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    if (!IsDark(piece.fill)) continue;
    // Mean width of a strip: twice its area over its perimeter. Hand-drawn lines swell
    // at their joins, so the widest inside circle may be twice as wide. A dot is about
    // as wide as it is long (a disc's perimeter squared is 3.14 times 4 areas).
    double perimeter = Perimeter(piece.paths) / kScale;
    double width = perimeter > 0.0 ? 2.0 * piece.area / perimeter : 0.0;
    if (width <= 0.0 || width > 2.0 * limit || perimeter * perimeter < 4.0 * kOutlineLength * piece.area) continue;
    if (PoleSearch::Find(ToRegion(piece.paths), limit * 0.1).distance > 2.0 * limit) continue;
    std::vector<IntPoint> probes = BorderProbes(pieces, i, locator);
    if (probes.empty()) continue;
    int along = 0;
    for (const IntPoint& p : probes)
      if (PieceAt(pieces, i, locator, p) < pieces.size()) ++along;
    if (along >= kOutlineAlongOthers * static_cast<double>(probes.size())) piece.lineArt = true;
  }
}

// Small regions join the neighbour that surrounds most of their border: points just
// outside the border vote for the region they fall in. Joins are gathered first and
// each host is united once, so a large region taking many specks stays cheap. A speck
// whose neighbour is line art becomes line art in its own colour (a drawn detail).
void AbsorbSmallPieces(std::vector<Piece>& pieces, const RegionLocator& locator, const PlanarOptions& options,
                       PlanarStats& stats) {
  std::vector<size_t> small;
  std::vector<bool> isSmall(pieces.size(), false);
  for (size_t i = 0; i < pieces.size(); ++i) {
    isSmall[i] = IsTooSmall(pieces[i], options);
    if (isSmall[i]) small.push_back(i);
  }
  std::sort(small.begin(), small.end(), [&](size_t a, size_t b) { return pieces[a].area < pieces[b].area; });
  std::vector<size_t> host(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) host[i] = i;
  for (size_t s : small) {
    std::vector<double> votes(pieces.size(), 0.0);
    double bestVotes = 0.0;
    size_t best = pieces.size();
    for (const IntPoint& p : BorderProbes(pieces, s, locator)) {
      size_t j = PieceAt(pieces, s, locator, p);
      if (j == pieces.size()) continue;
      // Prefer neighbours that are not themselves waiting to be absorbed.
      votes[j] += isSmall[j] ? 0.01 : 1.0;
      if (votes[j] > bestVotes) {
        bestVotes = votes[j];
        best = j;
      }
    }
    pieces[s].alive = false;
    if (best == pieces.size()) {
      ++stats.dropped;
      host[s] = pieces.size();
      continue;
    }
    host[s] = best;
    ++stats.absorbed;
  }
  // Hand every absorbed piece to the live region at the end of its chain, then unite.
  std::vector<Paths> extra(pieces.size());
  for (size_t s : small) {
    size_t h = host[s];
    while (h < pieces.size() && !pieces[h].alive && host[h] != h) h = host[h];
    if (h >= pieces.size() || !pieces[h].alive) continue;
    if (pieces[h].lineArt) {
      pieces[s].alive = true;
      pieces[s].lineArt = true;
      ++stats.outlinePieces;
      continue;
    }
    extra[h].insert(extra[h].end(), pieces[s].paths.begin(), pieces[s].paths.end());
  }
  for (size_t h = 0; h < pieces.size(); ++h) {
    if (extra[h].empty()) continue;
    pieces[h].paths = Execute(ClipperLib::ctUnion, pieces[h].paths, extra[h]);
    pieces[h].area = AreaOf(pieces[h].paths);
    pieces[h].bounds = BoundsOfPaths(pieces[h].paths);
  }
}

Path FramePath(const Bounds& b) {
  return {ToIntPoint(b.minX, b.minY), ToIntPoint(b.maxX, b.minY), ToIntPoint(b.maxX, b.maxY),
          ToIntPoint(b.minX, b.maxY)};
}

bool Inside(const Bounds& inner, const Bounds& outer) {
  return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX && inner.maxY <= outer.maxY;
}

}  // namespace

std::vector<PlanarPiece> PlanarMap::Flatten(const std::vector<LayeredShape>& shapes, const PlanarOptions& options,
                                            PlanarStats* statsOut) {
  PlanarStats stats;
  // Each shape as simple outlines with holes, its own fill rule resolved, so that any
  // number of them can be combined under the non-zero rule.
  std::vector<Paths> solid(shapes.size());
  std::vector<Bounds> bounds(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    Paths raw = ToPaths(shapes[i].region);
    solid[i] = Execute(ClipperLib::ctUnion, raw, {}, shapes[i].evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero);
    bounds[i] = BoundsOfPaths(solid[i]);
    if (options.frame && !solid[i].empty() && !Inside(bounds[i], *options.frame)) {
      solid[i] = Execute(ClipperLib::ctIntersection, solid[i], {FramePath(*options.frame)});
      bounds[i] = BoundsOfPaths(solid[i]);
    }
  }

  // What is visible of each shape: itself minus every later shape that may overlap it.
  std::vector<Piece> pieces;
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (solid[i].empty()) continue;
    Paths covering;
    for (size_t j = i + 1; j < shapes.size(); ++j)
      if (!solid[j].empty() && bounds[j].Overlaps(bounds[i])) covering.insert(covering.end(), solid[j].begin(), solid[j].end());
    Paths visible = covering.empty() ? solid[i] : Execute(ClipperLib::ctDifference, solid[i], covering);
    std::vector<Paths> parts = SplitParts(visible);
    bool any = false;
    for (Paths& part : parts) {
      double area = AreaOf(part);
      if (area < 1e-4) continue;  // slivers left by rounding
      Piece piece;
      piece.paths = std::move(part);
      piece.fill = shapes[i].fill;
      piece.outlined = shapes[i].outlined;
      piece.source = static_cast<int>(i);
      piece.area = area;
      piece.bounds = BoundsOfPaths(piece.paths);
      pieces.push_back(std::move(piece));
      any = true;
    }
    if (!any && !solid[i].empty()) ++stats.hidden;
  }

  if (options.mergeTouching) {
    // Touching parts of one fill become one region (they read as one area on screen),
    // unless a shape has its own stroke: then the artist drew the border on purpose.
    std::vector<Piece> merged;
    std::vector<bool> used(pieces.size(), false);
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (used[i]) continue;
      if (pieces[i].outlined) {
        merged.push_back(std::move(pieces[i]));
        continue;
      }
      Paths group = pieces[i].paths;
      int source = pieces[i].source;
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        if (!used[j] && !pieces[j].outlined && pieces[j].fill == pieces[i].fill) {
          group.insert(group.end(), pieces[j].paths.begin(), pieces[j].paths.end());
          if (pieces[j].source != source) source = -1;
          used[j] = true;
        }
      }
      for (Paths& part : SplitParts(group)) {
        Piece piece;
        piece.paths = std::move(part);
        piece.fill = pieces[i].fill;
        piece.source = source;
        piece.area = AreaOf(piece.paths);
        piece.bounds = BoundsOfPaths(piece.paths);
        merged.push_back(std::move(piece));
      }
    }
    pieces = std::move(merged);
  }

  std::vector<const Paths*> regions;
  std::vector<Bounds> pieceBounds;
  for (const Piece& piece : pieces) {
    regions.push_back(&piece.paths);
    pieceBounds.push_back(piece.bounds);
  }
  const RegionLocator locator(regions, pieceBounds);
  if (options.outlineHalfWidth > 0.0) {
    MarkOutlines(pieces, locator, options);
    // Counted per source shape; a piece joined from several shapes counts as one.
    std::vector<bool> counted(shapes.size(), false);
    for (const Piece& piece : pieces) {
      if (!piece.lineArt) continue;
      ++stats.outlinePieces;
      if (piece.source < 0) {
        ++stats.outlineShapes;
      } else if (!counted[static_cast<size_t>(piece.source)]) {
        counted[static_cast<size_t>(piece.source)] = true;
        ++stats.outlineShapes;
      }
    }
  }
  // The locator still holds every piece's own outline: absorbing unites paths only after
  // all votes are cast.
  if (options.minRegionArea > 0.0 || options.minRegionWidth > 0.0) AbsorbSmallPieces(pieces, locator, options, stats);

  std::vector<PlanarPiece> result;
  for (Piece& piece : pieces) {
    if (!piece.alive) continue;
    ClipperLib::CleanPolygons(piece.paths, 0.02 * kScale);
    PlanarPiece out;
    out.region = ToRegion(piece.paths);
    out.fill = piece.fill;
    out.lineArt = piece.lineArt;
    if (out.region.rings.empty() || out.region.rings[0].size() < 3) continue;
    result.push_back(std::move(out));
  }
  if (statsOut) *statsOut = stats;
  return result;
}

}  // namespace artwork
