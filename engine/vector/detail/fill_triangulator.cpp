/*
 * Turns filled contours into triangles appended to the caller's vertex and index lists. A lone
 * finite contour first tries a fan or the ear clipper. Everything else becomes ranked points and
 * raw edges, which are split wherever they meet, merged with summed winding, and swept from small
 * y to large y. The sweep cuts the filled area into polygons with a left and a right chain, each
 * triangulated as soon as it closes. A point's index is its sweep rank, so comparing indices
 * compares positions; any step that adds points has to rank them again before the next step runs.
 * The scratch members are shared between steps, so each one holds its data only until the next
 * user refills it.
 */
#include "engine/vector/detail/fill_triangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::vector::detail {
namespace {

// One cut in a raw edge: segment indexes rawEdges, t runs from 0 at the edge's first point to 1 at
// its second, and point is the index of the vertex to insert there.
struct Split {
  int segment;
  double t;
  int point;
};

}  // namespace

// Winding 2 shows the difference: even-odd calls it outside, any other rule calls it inside. The
// bit test also works for negative windings, as -1 & 1 is 1.
bool FillTriangulator::Inside(int winding, FillRule rule) const {
  return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
}

// > 0 when c lies left of the downward line a -> b (smaller x side).
double FillTriangulator::Orient(const Point& a, const Point& b, const Point& c) const {
  // The value is the distance from the line times the length of a -> b. With a = (0, 0), b = (0,
  // 2) and c = (-1, 1) it is 0 * 1 - 2 * (-1) = 2, that is distance 1 times length 2. SplitEdges
  // relies on this scaling for its tolerance tests.
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Fills points and rawEdges from the contours. Non-finite points are skipped, and a contour left
// with fewer than three points is removed whole. Each edge keeps the contour's direction, from
// which BuildEdges later takes the sign of its winding.
void FillTriangulator::BuildVertices(const std::vector<std::vector<Vector2>>& contours) {
  points.clear();
  rawEdges.clear();
  double lo = 1e300, hi = -1e300, maxAbs = 0;
  for (const auto& contour : contours)
    for (Vector2 v : contour) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      lo = std::min({lo, double(v.x), double(v.y)});
      hi = std::max({hi, double(v.x), double(v.y)});
      maxAbs = std::max({maxAbs, std::fabs(double(v.x)), std::fabs(double(v.y))});
    }
  // Scales with the spread or with the largest coordinate, whichever is greater, because float
  // input far from the origin is coarser. Coordinates from 0 to 1000 give 1e-4, and thus a merge
  // distance of 4e-4. Without a finite point hi stays below lo and the tolerance is 0.
  tolerance = hi >= lo ? std::max(hi - lo, maxAbs) * 1e-7 : 0.0;
  // Points closer than this to the previous one add nothing but rounding trouble.
  const double merge2 = 16 * tolerance * tolerance;
  auto close = [&](const Point& a, const Point& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= merge2;
  };
  for (const auto& contour : contours) {
    size_t start = points.size();
    for (Vector2 v : contour) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      Point p{v.x, v.y};
      // Compares with the last point kept, not the last one read, so a run of tiny steps is
      // thinned rather than lost: with steps of 3 tolerances the first is dropped and the second,
      // now 6 away, is kept.
      if (points.size() > start && close(points.back(), p)) continue;
      points.push_back(p);
    }
    size_t n = points.size() - start;
    // A loop, since several points at the end may lie close to the start; the edge added below
    // closes the ring.
    while (n >= 2 && close(points.back(), points[start])) {
      points.pop_back();
      --n;
    }
    if (n < 3) {
      points.resize(start);
      continue;
    }
    for (size_t i = 0; i < n; ++i) rawEdges.push_back({int(start + i), int(start + (i + 1) % n)});
  }
  RankPoints(0);
}

// Puts points in sweep order (y, then x), merging equal positions, and renumbers the
// edges. Points from `sortedCount` on are new; the ones before are already in order.
void FillTriangulator::RankPoints(size_t sortedCount) {
  auto less = [&](int a, int b) {
    return points[a].y != points[b].y ? points[a].y < points[b].y : points[a].x < points[b].x;
  };
  std::vector<int>& order = orderScratch;
  order.resize(points.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin() + long(sortedCount), order.end(), less);
  // The first sortedCount entries are still the identity and already ranked, so only the tail
  // needed sorting and one merge finishes the order.
  if (sortedCount > 0) std::inplace_merge(order.begin(), order.begin() + long(sortedCount), order.end(), less);
  std::vector<int>& rankOf = rankScratch;
  rankOf.resize(points.size());
  std::vector<Point>& ranked = pointScratch;
  ranked.clear();
  for (int i : order) {
    // Only exactly equal positions share a rank. Equal points are adjacent after the sort, so
    // looking at the last ranked point is enough.
    if (ranked.empty() || ranked.back().x != points[i].x || ranked.back().y != points[i].y) ranked.push_back(points[i]);
    rankOf[i] = int(ranked.size()) - 1;
  }
  points.swap(ranked);
  // Two ends may now have the same number; BuildEdges skips such edges.
  for (auto& [a, b] : rawEdges) {
    a = rankOf[a];
    b = rankOf[b];
  }
}

// Splits every pair of edges that cross or touch, so that edges meet only at vertices.
void FillTriangulator::SplitEdges() {
  const double tol = tolerance, tol2 = tolerance * tolerance;
  using Box = EdgeBox;
  std::vector<Box>& boxes = boxScratch;
  // Edges in the order of their top point (a counting sort: points are ranked).
  const size_t rankedCount = points.size();
  std::vector<int>& start = orderScratch;
  // After the prefix sum, start[i] is the first slot for edges whose top point is i. The boxes
  // therefore come out with minY never decreasing, which the grid below needs in order to drop
  // finished edges for good.
  start.assign(rankedCount + 1, 0);
  for (auto [a, b] : rawEdges) ++start[size_t(std::min(a, b)) + 1];
  for (size_t i = 0; i < rankedCount; ++i) start[i + 1] += start[i];
  boxes.resize(rawEdges.size());
  for (size_t e = 0; e < rawEdges.size(); ++e) {
    const Point &a = points[rawEdges[e].first], &b = points[rawEdges[e].second];
    boxes[size_t(start[size_t(std::min(rawEdges[e].first, rawEdges[e].second))]++)] =
        {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), int(e)};
  }
  // Kept between calls (the triangulator itself is reused per thread): most shapes are small.
  thread_local std::vector<Split> splits;
  splits.clear();
  // t of p's projection on edge s when p lies on its interior (within the tolerance), else -1.
  auto onInterior = [&](int p, int s) {
    const Point &a = points[rawEdges[s].first], &b = points[rawEdges[s].second], &q = points[p];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    if (len2 <= 0) return -1.0;
    double t = ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2;
    if (t <= 0 || t >= 1) return -1.0;
    double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y;
    return ex * ex + ey * ey <= tol2 ? t : -1.0;
  };
  // Records the cuts for one pair. An end lying on the other edge cuts that edge at the existing
  // vertex; a new point is made only for a true crossing with no such contact. Overlapping
  // collinear edges are covered by the end tests too, as each is cut at the ends inside it.
  auto testPair = [&](const Box& box, const Box& other) {
    const int e = box.edge, f = other.edge;
    const int a = rawEdges[e].first, b = rawEdges[e].second;
    const Point &pa = points[a], &pb = points[b];
    const int c = rawEdges[f].first, d = rawEdges[f].second;
    const Point &pc = points[c], &pd = points[d];
    // Signed distances (times length) of each end from the other edge's line.
    double o3 = Orient(pa, pb, pc), o4 = Orient(pa, pb, pd);
    double o1 = Orient(pc, pd, pa), o2 = Orient(pc, pd, pb);
    double elen = std::sqrt((pb.x - pa.x) * (pb.x - pa.x) + (pb.y - pa.y) * (pb.y - pa.y));
    double flen = std::sqrt((pd.x - pc.x) * (pd.x - pc.x) + (pd.y - pc.y) * (pd.y - pc.y));
    // The orientations are distances times edge length, so the tolerance is multiplied by the same
    // length: for an edge of length 10 and a tolerance of 1e-4 the limit is 1e-3.
    const double near3 = tol * elen, near1 = tol * flen;
    bool touched = false;
    if (std::fabs(o3) <= near3 && c != a && c != b) {
      double t = onInterior(c, e);
      if (t > 0) splits.push_back({e, t, c}), touched = true;
    }
    if (std::fabs(o4) <= near3 && d != a && d != b) {
      double t = onInterior(d, e);
      if (t > 0) splits.push_back({e, t, d}), touched = true;
    }
    if (std::fabs(o1) <= near1 && a != c && a != d) {
      double t = onInterior(a, f);
      if (t > 0) splits.push_back({f, t, a}), touched = true;
    }
    if (std::fabs(o2) <= near1 && b != c && b != d) {
      double t = onInterior(b, f);
      if (t > 0) splits.push_back({f, t, b}), touched = true;
    }
    // Edges sharing a corner cannot cross again elsewhere, and a touching pair has its cut
    // already. A further crossing point would only leave a sliver beside that vertex.
    if (touched || a == c || a == d || b == c || b == d) return;
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
      // The signed distance changes linearly along an edge, so the zero lies at this ratio: o1 = 3
      // and o2 = -1 put the crossing at t = 3 / 4.
      double t = o1 / (o1 - o2), u = o3 / (o3 - o4);
      if (!(t > 0 && t < 1 && u > 0 && u < 1)) return;
      // Must be computed before the push_back below, which may reallocate points and leave pa to
      // pd dangling. Both edges receive the same new index, so they stay joined at this vertex.
      Point x{pa.x + t * (pb.x - pa.x), pa.y + t * (pb.y - pa.y)};
      int id = int(points.size());
      points.push_back(x);
      splits.push_back({e, t, id});
      splits.push_back({f, u, id});
    }
  };
  // Edges still reaching the sweep position live in x columns, so an edge meets only
  // its neighbours; a pair is tested in the first column both occupy.
  double xLo = 1e300, xHi = -1e300;
  for (const Box& b : boxes) xLo = std::min(xLo, b.minX), xHi = std::max(xHi, b.maxX);
  // Grows with the square root of the edge count: 200 edges give 10 columns.
  const int columns = xHi > xLo ? std::clamp(int(std::sqrt(double(boxes.size()) / 2)), 1, 256) : 1;
  const double columnWidth = xHi > xLo ? (xHi - xLo) / columns : 1.0;
  // Clamped as a double first: a flat shape makes the quotient far outside int range.
  auto columnOf = [&](double x) { return int(std::clamp((x - xLo) / columnWidth, 0.0, double(columns - 1))); };
  std::vector<std::vector<int>>& grid = gridScratch;
  if (int(grid.size()) < columns) grid.resize(size_t(columns));
  for (int k = 0; k < columns; ++k) grid[size_t(k)].clear();
  for (size_t bi = 0; bi < boxes.size(); ++bi) {
    const Box& box = boxes[bi];
    int c0 = columnOf(box.minX - tol), c1 = columnOf(box.maxX + tol);
    for (int k = c0; k <= c1; ++k) {
      std::vector<int>& cell = grid[size_t(k)];
      size_t kept = 0;
      for (int fi : cell) {
        const Box& other = boxes[size_t(fi)];
        // Later boxes start no higher than this one, so an edge that ended above it cannot meet
        // them either. The remaining edges started no lower than this box, so they overlap it in y
        // and only x is still to be checked.
        if (other.maxY < box.minY - tol) continue;  // ended above the sweep: drop it
        cell[kept++] = fi;
        if (other.maxX < box.minX - tol || other.minX > box.maxX + tol) continue;
        // An edge in columns 2 to 5 and one in columns 4 to 7 share two columns but are tested in
        // column 4 only; a second test would record the same cuts twice.
        if (std::max(c0, columnOf(other.minX - tol)) != k) continue;  // tested in an earlier column
        testPair(box, other);
      }
      cell.resize(kept);
      cell.push_back(int(bi));
    }
  }
  if (splits.empty()) return;
  // Orders the cuts edge by edge and along each edge, so one forward pass can rebuild them all.
  std::sort(splits.begin(), splits.end(), [](const Split& x, const Split& y) {
    return x.segment != y.segment ? x.segment < y.segment : x.t < y.t;
  });
  std::vector<std::pair<int, int>> result;
  result.reserve(rawEdges.size() + splits.size());
  size_t s = 0;
  for (size_t e = 0; e < rawEdges.size(); ++e) {
    int from = rawEdges[e].first;
    while (s < splits.size() && splits[s].segment == int(e)) {
      // An edge 4 -> 9 cut at points 12 and 7 becomes 4 -> 12, 12 -> 7, 7 -> 9, keeping its
      // direction. Pieces that would join a point to itself are left out.
      if (splits[s].point != from) result.push_back({from, splits[s].point});
      from = splits[s].point;
      ++s;
    }
    if (from != rawEdges[e].second) result.push_back({from, rawEdges[e].second});
  }
  rawEdges = std::move(result);
  // Cuts at existing vertices leave the ranks valid; only crossings append points, and those have
  // to be sorted in before indices can be compared again.
  if (points.size() > rankedCount) RankPoints(rankedCount);
}

// Turns raw edges into edges with top < bottom in rank. The weight is 1 if the contour ran from
// top to bottom and -1 if it ran the other way, so summing weights from left to right gives the
// winding number.
void FillTriangulator::BuildEdges() {
  edges.clear();
  edges.reserve(rawEdges.size());
  for (auto [a, b] : rawEdges) {
    if (a == b) continue;
    if (a < b) edges.push_back({a, b, 1});
    else edges.push_back({b, a, -1});
  }
  const size_t n = points.size();
  // Outgoing edges per vertex (a counting sort by top point).
  firstOut.assign(n + 1, 0);
  for (const Edge& e : edges) ++firstOut[size_t(e.top) + 1];
  for (size_t i = 0; i < n; ++i) firstOut[i + 1] += firstOut[i];
  outList.resize(edges.size());
  {
    std::vector<int>& fill = orderScratch;
    // The sort advances these slots as it fills them, so it works on a copy and leaves firstOut
    // intact.
    fill.assign(firstOut.begin(), firstOut.end() - 1);
    for (size_t e = 0; e < edges.size(); ++e) outList[size_t(fill[size_t(edges[e].top)]++)] = int(e);
  }
  // Per vertex: coincident edges become one edge with their summed winding (dropped
  // when it cancels), then the edges are ordered left to right.
  size_t write = 0;
  endCount.assign(n, 0);
  for (size_t v = 0; v < n; ++v) {
    auto begin = outList.begin() + firstOut[v], end = outList.begin() + firstOut[v + 1];
    // outList is compacted in place: write never passes the entry being read, and begin and end
    // were taken before this overwrites firstOut[v]. firstOut[v + 1] still holds its old value for
    // the next vertex.
    firstOut[v] = int(write);
    if (end - begin > 1) {
      std::sort(begin, end, [&](int x, int y) { return edges[x].bottom < edges[y].bottom; });
    }
    auto groupStart = outList.begin() + long(write);
    for (auto it = begin; it != end;) {
      auto next = it + 1;
      int weight = edges[*it].weight;
      while (next != end && edges[*next].bottom == edges[*it].bottom) weight += edges[*next++].weight;
      // Two coincident edges with weights 1 and -1 cancel and vanish, while 1 and 1 become one
      // edge of weight 2. Only surviving edges enter endCount, so it tells Sweep how many active
      // edges to expect at their bottom vertex.
      if (weight != 0) {
        edges[*it].weight = weight;
        outList[write++] = *it;
        ++endCount[size_t(edges[*it].bottom)];
      }
      it = next;
    }
    auto groupEnd = outList.begin() + long(write);
    if (groupEnd - groupStart > 1) {
      const Point& o = points[v];
      std::sort(groupStart, groupEnd, [&](int x, int y) {
        const Point &px = points[edges[x].bottom], &py = points[edges[y].bottom];
        // x comes first if its bottom lies left of the line from v to y's bottom. Sweep inserts
        // this group into the active list as it stands, so the order here must match the list's
        // order.
        return Orient(o, py, px) > 0;
      });
    }
  }
  firstOut[n] = int(write);
  outList.resize(write);
}

// Returns an index, not a reference, because growing the pool may move the polygons. assign
// replaces whatever a reused chain still held.
int FillTriangulator::NewPolygon(std::initializer_list<int> left, std::initializer_list<int> right) {
  // Polygons are reused between calls so their chains keep their capacity.
  if (polygonCount == polygons.size()) polygons.emplace_back();
  Polygon& p = polygons[polygonCount];
  p.left.assign(left);
  p.right.assign(right);
  return int(polygonCount++);
}

// Opens a region between two boundary edges that start at v. Its polygon has v at the top of both
// chains, and both edges point back to the region so that Sweep can find it when they end.
int FillTriangulator::NewRegion(int v, int leftEdge, int rightEdge) {
  Region r;
  r.poly = NewPolygon({v}, {v});
  r.helper = v;
  r.helperLeft = true;
  r.leftEdge = leftEdge;
  r.rightEdge = rightEdge;
  regions.push_back(r);
  int id = int(regions.size()) - 1;
  edges[leftEdge].region = id;
  edges[rightEdge].region = id;
  return id;
}

void FillTriangulator::FinishPolygon(int poly) {
  if (poly < 0) return;
  EmitPolygon(polygons[poly]);
}

// Continues a region at a vertex on its left side. A pending polygon exists when two regions have
// merged: poly is then the left part, pending the right part, and both already end at the merge
// vertex. Adding v to both sides of the cut creates the diagonal between them.
void FillTriangulator::AddLeft(int id, int v) {
  Region& r = regions[id];
  if (r.pending >= 0) {
    // The merge vertex joins v: the left polygon ends here, the right one goes on.
    polygons[r.poly].left.push_back(v);
    polygons[r.poly].right.push_back(v);
    FinishPolygon(r.poly);
    r.poly = r.pending;
    r.pending = -1;
  }
  polygons[r.poly].left.push_back(v);
  r.helper = v;
  r.helperLeft = true;
}

// The mirror image of AddLeft: here the pending right part is the one that ends at v, and poly
// goes on.
void FillTriangulator::AddRight(int id, int v) {
  Region& r = regions[id];
  if (r.pending >= 0) {
    polygons[r.pending].left.push_back(v);
    polygons[r.pending].right.push_back(v);
    FinishPolygon(r.pending);
    r.pending = -1;
  }
  polygons[r.poly].right.push_back(v);
  r.helper = v;
  r.helperLeft = false;
}

// Ends the region at v, with v as the last point of both chains, and triangulates what it still
// holds. A poly of -1 marks the region as closed; Sweep tests for that before using a region
// again.
void FillTriangulator::CloseRegion(int id, int v) {
  Region& r = regions[id];
  for (int p : {r.poly, r.pending}) {
    if (p < 0) continue;
    polygons[p].left.push_back(v);
    polygons[p].right.push_back(v);
    FinishPolygon(p);
  }
  r.poly = r.pending = -1;
}

// Visits the vertices in rank order and keeps the edges that cross the sweep position in active,
// from left to right. At each vertex the ending edges leave the list, the starting ones enter, and
// the regions touching the vertex are closed, merged, split, continued or opened. Edges with
// filled area on both sides stay in the list for their winding but bound no region.
void FillTriangulator::Sweep(FillRule rule) {
  active.clear();
  polygonCount = 0;
  regions.clear();
  std::vector<int>& ending = endingScratch;
  std::vector<int>& starting = startingScratch;
  const int n = int(points.size());
  for (int v = 0; v < n; ++v) {
    const Point& pv = points[v];
    // Position of v in the active list: the first edge that v is not strictly right of.
    auto it = std::lower_bound(active.begin(), active.end(), v, [&](int e, int) {
      return Orient(points[edges[e].top], points[edges[e].bottom], pv) < 0;
    });
    size_t pos = size_t(it - active.begin());
    size_t run = pos;
    while (run < active.size() && edges[active[run]].bottom == v) ++run;
    // endCount includes only the edges that survived BuildEdges, so a mismatch means that the
    // search landed in the wrong place.
    if (int(run - pos) != endCount[v]) {
      // Rounding put the ending edges elsewhere: find them by scanning.
      size_t firstFound = active.size();
      for (size_t i = 0; i < active.size(); ++i)
        if (edges[active[i]].bottom == v) {
          firstFound = i;
          break;
        }
      if (firstFound < active.size()) {
        pos = firstFound;
        run = pos;
        while (run < active.size() && edges[active[run]].bottom == v) ++run;
        // Any stragglers further right are dropped from the sweep.
        for (size_t i = run; i < active.size();)
          if (edges[active[i]].bottom == v) active.erase(active.begin() + long(i));
          else ++i;
      }
    }
    int windingLeft = pos > 0 ? edges[active[pos - 1]].windRight : 0;
    ending.clear();
    for (size_t i = pos; i < run; ++i)
      if (edges[active[i]].boundary) ending.push_back(active[i]);
    active.erase(active.begin() + long(pos), active.begin() + long(run));
    starting.clear();
    int w = windingLeft;
    for (int k = firstOut[v]; k < firstOut[v + 1]; ++k) {
      Edge& e = edges[outList[k]];
      // Starting from winding 0, two edges of weight 1 give windings 1 and 2. Under even-odd both
      // are boundaries; under the non-zero rule only the first is, since 1 and 2 are both inside.
      bool insideLeft = Inside(w, rule);
      w += e.weight;
      e.windRight = w;
      e.insideRight = Inside(w, rule);
      e.boundary = insideLeft != e.insideRight;
      e.region = -1;
      if (e.boundary) starting.push_back(outList[k]);
    }
    active.insert(active.begin() + long(pos), outList.begin() + firstOut[v], outList.begin() + firstOut[v + 1]);

    const bool inside = Inside(windingLeft, rule);
    const int k = int(ending.size()), m = int(starting.size());
    if (k == 0 && m == 0) continue;
    auto regionOf = [&](int e) { return edges[e].region; };
    int left = -1, right = -1;
    if (k > 0) {
      int from = 0, to = k;
      // Boundary edges alternate between entering and leaving the fill. If the area left of v is
      // filled, the first ending edge is the right side of that region; if the area after them is
      // filled, the last one is the left side of the region there. The pairs in between enclose
      // regions that end at v. With three edges and a filled left, the first belongs to left and
      // the other two close a region.
      if (inside) left = regionOf(ending[0]), from = 1;
      bool insideAfter = inside != ((k & 1) != 0);
      if (insideAfter && to > from) right = regionOf(ending[k - 1]), to = k - 1;
      for (int j = from; j + 1 < to; j += 2) {
        int r = regionOf(ending[j]);
        if (r >= 0 && regions[r].poly >= 0) CloseRegion(r, v);
      }
      if (left >= 0 && regions[left].poly < 0) left = -1;
      if (right >= 0 && regions[right].poly < 0) right = -1;
      if (m == 0) {
        if (left >= 0 && right >= 0 && left != right) {
          // Both calls first settle any pending polygon of their region, so the merged region
          // holds just two: its own and the one taken from the right.
          AddRight(left, v);
          AddLeft(right, v);
          Region& merged = regions[left];
          merged.pending = regions[right].poly;
          merged.rightEdge = regions[right].rightEdge;
          // The right region's index is retired below, so its remaining edge has to lead to the
          // merged region from now on.
          if (merged.rightEdge >= 0) edges[merged.rightEdge].region = left;
          regions[right].poly = -1;
          merged.helper = v;
        } else {
          if (left >= 0) CloseRegion(left, v);
          if (right >= 0 && right != left) CloseRegion(right, v);
        }
        continue;
      }
    } else if (inside) {
      // Split: v lies inside a region; find it through the nearest boundary edge on the left.
      int region = -1;
      for (size_t i = pos; i-- > 0;)
        if (edges[active[i]].boundary) {
          if (edges[active[i]].insideRight) region = edges[active[i]].region;
          break;
        }
      // Starting edges open a gap inside the region, which must be cut by a diagonal from v up to
      // an earlier vertex to keep both parts monotone. With a merge pending, that vertex is the
      // merge point already ending both chains; otherwise it is the helper, the last vertex added
      // to the region.
      if (region >= 0 && regions[region].poly >= 0 && m >= 2) {
        Region& r = regions[region];
        int h = r.helper;
        int leftPoly, rightPoly;
        if (r.pending >= 0) {
          polygons[r.poly].right.push_back(v);
          polygons[r.pending].left.push_back(v);
          leftPoly = r.poly;
          rightPoly = r.pending;
        } else if (r.helperLeft) {
          // The helper is on the left chain, so the part to the left is new and starts at the
          // helper, with v on its right; the old polygon becomes the right part and gets v on its
          // left chain. The other branch mirrors this.
          leftPoly = NewPolygon({h}, {h, v});
          polygons[r.poly].left.push_back(v);
          rightPoly = r.poly;
        } else {
          rightPoly = NewPolygon({h, v}, {h});
          polygons[r.poly].right.push_back(v);
          leftPoly = r.poly;
        }
        Region rightRegion;
        rightRegion.poly = rightPoly;
        rightRegion.helper = v;
        rightRegion.helperLeft = true;
        rightRegion.leftEdge = starting[m - 1];
        rightRegion.rightEdge = r.rightEdge;
        r.poly = leftPoly;
        r.pending = -1;
        r.helper = v;
        r.helperLeft = false;
        r.rightEdge = starting[0];
        edges[starting[0]].region = region;
        // May reallocate regions, so r must not be used after this line.
        regions.push_back(rightRegion);
        int rightId = int(regions.size()) - 1;
        edges[starting[m - 1]].region = rightId;
        if (rightRegion.rightEdge >= 0) edges[rightRegion.rightEdge].region = rightId;
        // The first and last starting edges border the two halves, so only the inner ones pair up:
        // with four edges, 1 and 2 enclose one new region.
        for (int j = 1; j + 1 < m - 1; j += 2) NewRegion(v, starting[j], starting[j + 1]);
        continue;
      }
    }
    // Regions that go on below v, and regions that start at v.
    int from = 0, to = m;
    // The region to the left takes the first starting edge as its new right side, the region to
    // the right takes the last as its new left side, and the edges left over pair up as new
    // regions.
    if (left >= 0) {
      AddRight(left, v);
      regions[left].rightEdge = starting[0];
      edges[starting[0]].region = left;
      from = 1;
    }
    if (right >= 0 && to > from) {
      AddLeft(right, v);
      regions[right].leftEdge = starting[m - 1];
      edges[starting[m - 1]].region = right;
      to = m - 1;
    } else if (right >= 0) {
      CloseRegion(right, v);
    }
    for (int j = from; j + 1 < to; j += 2) NewRegion(v, starting[j], starting[j + 1]);
  }
  // Anything left open (only after rounding trouble) is closed at its last vertex.
  for (size_t r = 0; r < regions.size(); ++r)
    if (regions[r].poly >= 0) CloseRegion(int(r), regions[r].helper);
}

// Triangulates one monotone polygon with a stack of vertices not yet cut off. Both chains must
// begin at the same top and end at the same bottom vertex; a polygon with fewer than three entries
// gives nothing.
void FillTriangulator::EmitPolygon(const Polygon& p) {
  if (p.left.size() < 2 || p.right.size() < 2) return;
  // Merge the two chains into sweep order; 1 = left chain, 2 = right chain.
  std::vector<Item>& items = itemScratch;
  items.clear();
  items.reserve(p.left.size() + p.right.size());
  items.push_back({p.left.front(), 0});
  size_t i = 1, j = 1, li = p.left.size() - 1, rj = p.right.size() - 1;
  while (i < li || j < rj) {
    // Indices are sweep ranks, so the smaller one comes first. The shared top and bottom are added
    // outside the loop, once each.
    if (j >= rj || (i < li && p.left[i] < p.right[j])) items.push_back({p.left[i++], 1});
    else items.push_back({p.right[j++], 2});
  }
  items.push_back({p.left.back(), 0});
  if (items.size() < 3) return;
  auto emit = [&](int a, int b, int c) {
    const Point &pa = points[a], &pb = points[b], &pc = points[c];
    double cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    if (cross == 0 || !std::isfinite(cross)) return;
    // Swapping two corners gives each triangle a positive cross product, whichever chain it came
    // from.
    if (cross < 0) std::swap(b, c);
    for (int v : {a, b, c}) {
      // A point is appended to the output on first use and its index remembered, so polygons
      // meeting at a vertex share it and unused points are not output.
      if (emitted[v] < 0) {
        emitted[v] = int(outVertices->size());
        outVertices->push_back({float(points[v].x), float(points[v].y)});
      }
      outIndices->push_back(uint32_t(emitted[v]));
    }
  };
  std::vector<Item>& stack = stackScratch;
  stack.clear();
  stack.push_back(items[0]);
  stack.push_back(items[1]);
  const size_t n = items.size();
  for (size_t k = 2; k + 1 < n; ++k) {
    Item u = items[k];
    if (u.side != stack.back().side) {
      // A vertex on the opposite chain sees the whole stack: with p0, p1, p2 stacked it emits (u,
      // p2, p1) and (u, p1, p0). Only the edge from the previous vertex to u then remains open.
      while (stack.size() > 1) {
        Item s = stack.back();
        stack.pop_back();
        emit(u.v, s.v, stack.back().v);
      }
      stack.clear();
      stack.push_back(items[k - 1]);
      stack.push_back(u);
    } else {
      Item last = stack.back();
      stack.pop_back();
      while (!stack.empty()) {
        // On the same chain a triangle lies inside only if the vertex between bulges outwards:
        // left of the line to u on the left chain, right of it on the right chain. The first one
        // that does not stops the loop and waits on the stack.
        double o = Orient(points[stack.back().v], points[u.v], points[last.v]);
        bool convex = u.side == 1 ? o > 0 : o < 0;
        if (!convex) break;
        emit(u.v, last.v, stack.back().v);
        last = stack.back();
        stack.pop_back();
      }
      stack.push_back(last);
      stack.push_back(u);
    }
  }
  Item bottom = items[n - 1];
  while (stack.size() > 1) {
    Item s = stack.back();
    stack.pop_back();
    emit(bottom.v, s.v, stack.back().v);
  }
}

// Returns true when the contour is fully handled, even if that gave no triangles, and false when
// the sweep has to do it. No fill rule is needed, because a simple loop has winding 1 or -1
// inside, which both rules fill.
bool FillTriangulator::TriangulateSingleContour(const std::vector<std::vector<Vector2>>& contours,
                                         std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
  if (contours.size() != 1 || contours[0].size() < 3) return false;
  const std::vector<Vector2>& contour = contours[0];
  // The same clean-up as BuildVertices: no repeated points, no closing duplicate.
  double lo = 1e300, hi = -1e300, maxAbs = 0;
  for (Vector2 v : contour) {
    // The sweep path skips such points, so the contour is left to it.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    lo = std::min({lo, double(v.x), double(v.y)});
    hi = std::max({hi, double(v.x), double(v.y)});
    maxAbs = std::max({maxAbs, std::fabs(double(v.x)), std::fabs(double(v.y))});
  }
  double tol = std::max(hi - lo, maxAbs) * 1e-7;
  const double merge2 = 16 * tol * tol;
  std::vector<EarClipper::Point>& p = ring;
  p.clear();
  for (Vector2 v : contour) {
    EarClipper::Point q{v.x, v.y};
    if (!p.empty()) {
      double dx = q.x - p.back().x, dy = q.y - p.back().y;
      if (dx * dx + dy * dy <= merge2) continue;
    }
    p.push_back(q);
  }
  while (p.size() >= 2) {
    double dx = p.back().x - p.front().x, dy = p.back().y - p.front().y;
    if (dx * dx + dy * dy > merge2) break;
    p.pop_back();
  }
  size_t n = p.size();
  if (n < 3) return false;
  // Convex and simple: every turn the same way (straight ones aside) and the direction
  // of travel changes sign at most twice along each axis (one loop, not a star).
  double areaScale = std::max(hi - lo, 1e-300);
  const double flat = areaScale * areaScale * 1e-12;
  int turn = 0, xChanges = 0, yChanges = 0;
  int lastDx = 0, lastDy = 0, firstDx = 0, firstDy = 0;
  auto sign = [](double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  for (size_t i = 0; i < n; ++i) {
    const EarClipper::Point &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
    double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cross) > flat) {
      int s = cross > 0 ? 1 : -1;
      if (turn == 0) turn = s;
      else if (s != turn) return earClipper.Triangulate(p, tol, vertices, indices);
    }
    int dx = sign(b.x - a.x), dy = sign(b.y - a.y);
    if (dx != 0) {
      if (lastDx != 0 && dx != lastDx) ++xChanges;
      if (firstDx == 0) firstDx = dx;
      lastDx = dx;
    }
    if (dy != 0) {
      if (lastDy != 0 && dy != lastDy) ++yChanges;
      if (firstDy == 0) firstDy = dy;
      lastDy = dy;
    }
  }
  // Closes the cycle by comparing the last direction with the first. A square walked right, down,
  // left, up counts one change per axis in the loop and one here, giving the two allowed. A
  // five-pointed star drawn in one stroke turns one way throughout but changes direction more
  // often.
  if (lastDx != 0 && firstDx != 0 && lastDx != firstDx) ++xChanges;
  if (lastDy != 0 && firstDy != 0 && lastDy != firstDy) ++yChanges;
  if (turn == 0) return true;  // all on one line: no area, no triangles
  if (xChanges > 2 || yChanges > 2) return earClipper.Triangulate(p, tol, vertices, indices);
  // Nothing has been appended up to here, so the earlier returns leave the output to the ear
  // clipper or the sweep.
  uint32_t base = uint32_t(vertices.size());
  for (const EarClipper::Point& q : p) vertices.push_back({float(q.x), float(q.y)});
  // Counter-clockwise in raw values: a positive cross product.
  for (size_t i = 1; i + 1 < n; ++i) {
    const EarClipper::Point &a = p[0], &b = p[i], &c = p[i + 1];
    double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(cross) <= flat) continue;  // a straight run through the fan's corner
    if (turn > 0) indices.insert(indices.end(), {base, base + uint32_t(i), base + uint32_t(i + 1)});
    else indices.insert(indices.end(), {base, base + uint32_t(i + 1), base + uint32_t(i)});
  }
  return true;
}

// Appends to the output and leaves what is already there. The steps depend on their order: cuts
// need ranked points, and BuildEdges needs edges that meet only at vertices.
void FillTriangulator::Triangulate(const std::vector<std::vector<Vector2>>& contours, FillRule rule,
                                   std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
  if (TriangulateSingleContour(contours, vertices, indices)) return;
  BuildVertices(contours);
  if (rawEdges.empty()) return;
  SplitEdges();
  BuildEdges();
  if (edges.empty()) return;
  outVertices = &vertices;
  outIndices = &indices;
  // Sized only now because SplitEdges may add and renumber points; -1 marks a point not yet output
  // in this call.
  emitted.assign(points.size(), -1);
  Sweep(rule);
  // The pointers refer to the caller's lists and are valid only during this call.
  outVertices = nullptr;
  outIndices = nullptr;
}

}  // namespace engine::vector::detail
