#include "engine/vector/detail/ear_clipper.h"

#include <algorithm>
#include <cmath>

namespace engine::vector::detail {
namespace {

using Point = EarClipper::Point;

// > 0 when c lies left of a -> b (a counter-clockwise turn in raw values).
double Orient(const Point& a, const Point& b, const Point& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double SquaredDistanceToSegment(const Point& p, const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Edges a -> b and c -> d, not neighbours, neither cross nor come within the tolerance.
bool EdgesApart(const Point& a, const Point& b, const Point& c, const Point& d, double tol2) {
  const double o1 = Orient(c, d, a), o2 = Orient(c, d, b), o3 = Orient(a, b, c), o4 = Orient(a, b, d);
  // Both ends of one edge on one side of the other's line and off it: apart unless near.
  if (((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0) || (o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0)))
    return SquaredDistanceToSegment(a, c, d) > tol2 && SquaredDistanceToSegment(b, c, d) > tol2 &&
           SquaredDistanceToSegment(c, a, b) > tol2 && SquaredDistanceToSegment(d, a, b) > tol2;
  return false;  // crossing, or an end on the other's line
}

// Spreads the low 16 bits of v over the even bits.
uint32_t SpreadBits(uint32_t v) {
  v = (v | (v << 8)) & 0x00FF00FFu;
  v = (v | (v << 4)) & 0x0F0F0F0Fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

// Below this many points the contour is kept as a plain array (an ear test scans it, a
// cut moves the rest down); above, as linked lists in contour and z-order.
constexpr int kZOrderMinimum = 48;
// Above this many the sweep is quicker (big triangles over dense detail make ear tests
// walk far), so those contours are refused straight away.
constexpr int kMaximum = 192;

}  // namespace

// Edges by the top of their box; each is compared with the later ones whose boxes reach
// into its rows. Contours whose boxes overlap a great deal (long parallel teeth) would
// make this quadratic: past a budget of comparisons the proof gives up and the sweep runs.
bool EarClipper::IsSimple(const std::vector<Point>& ring, double tolerance) {
  const int n = int(ring.size());
  const double tol2 = tolerance * tolerance;
  boxes.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const Point &a = ring[size_t(i)], &b = ring[size_t(i + 1 == n ? 0 : i + 1)];
    boxes[size_t(i)] = {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), i};
  }
  // Neighbours meet at their corner; they must not fold back onto each other. Ends are
  // further apart than the tolerance, so only a sharp corner can fold.
  for (int i = 0; i < n; ++i) {
    const Point &a = ring[size_t(i == 0 ? n - 1 : i - 1)], &b = ring[size_t(i)], &c = ring[size_t(i + 1 == n ? 0 : i + 1)];
    if ((a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) <= 0) continue;
    if (SquaredDistanceToSegment(a, b, c) <= tol2 || SquaredDistanceToSegment(c, a, b) <= tol2) return false;
  }
  std::sort(boxes.begin(), boxes.end(), [](const EdgeBox& p, const EdgeBox& q) { return p.minY < q.minY; });
  long budget = 32L * n + 4096;
  for (size_t k = 0; k < boxes.size(); ++k) {
    const EdgeBox& e = boxes[k];
    const double reach = e.maxY + tolerance;
    for (size_t m = k + 1; m < boxes.size() && boxes[m].minY <= reach; ++m) {
      if (--budget < 0) return false;
      const EdgeBox& f = boxes[m];
      if (f.minX > e.maxX + tolerance || f.maxX < e.minX - tolerance) continue;
      const int i = e.edge, j = f.edge, i1 = i + 1 == n ? 0 : i + 1, j1 = j + 1 == n ? 0 : j + 1;
      if (i1 == j || j1 == i) continue;  // neighbours: checked above
      if (!EdgesApart(ring[size_t(i)], ring[size_t(i1)], ring[size_t(j)], ring[size_t(j1)], tol2)) return false;
    }
  }
  return true;
}

void EarClipper::BuildZOrder(const std::vector<Point>& ring) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Point& p : ring) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  zMinX = minX;
  zMinY = minY;
  const double size = std::max(maxX - minX, maxY - minY);
  zScale = size > 0 ? 32767.0 / size : 0.0;
  const size_t n = points.size();
  z.resize(n);
  zOrder.resize(n);
  auto key = [&](double x, double y) {
    uint32_t qx = uint32_t(std::clamp((x - zMinX) * zScale, 0.0, 32767.0));
    uint32_t qy = uint32_t(std::clamp((y - zMinY) * zScale, 0.0, 32767.0));
    return SpreadBits(qx) | (SpreadBits(qy) << 1);
  };
  for (size_t i = 0; i < n; ++i) {
    z[i] = key(points[i].x, points[i].y);
    zOrder[i] = {z[i], int(i)};
  }
  std::sort(zOrder.begin(), zOrder.end());
  nextZ.resize(n);
  prevZ.resize(n);
  for (size_t k = 0; k < n; ++k) {
    int v = zOrder[k].second;
    prevZ[size_t(v)] = k > 0 ? zOrder[k - 1].second : -1;
    nextZ[size_t(v)] = k + 1 < n ? zOrder[k + 1].second : -1;
  }
}

// b is convex here. An ear when no other remaining corner lies in or on the triangle
// (a corner on the new diagonal would make it touch the outline).
bool EarClipper::IsEar(int b) {
  const int a = prev[size_t(b)], c = next[size_t(b)];
  const Point &pa = points[size_t(a)], &pb = points[size_t(b)], &pc = points[size_t(c)];
  const double minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
  const double minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
  auto inside = [&](int p) {
    --visitsLeft;
    if (p == a || p == c) return false;
    const Point& q = points[size_t(p)];
    if (q.x < minX || q.x > maxX || q.y < minY || q.y > maxY) return false;
    return Orient(pa, pb, q) >= 0 && Orient(pb, pc, q) >= 0 && Orient(pc, pa, q) >= 0;
  };
  if (!useZOrder) {
    for (int p = next[size_t(c)]; p != a; p = next[size_t(p)])
      if (inside(p)) return false;
    return true;
  }
  auto key = [&](double x, double y) {
    uint32_t qx = uint32_t(std::clamp((x - zMinX) * zScale, 0.0, 32767.0));
    uint32_t qy = uint32_t(std::clamp((y - zMinY) * zScale, 0.0, 32767.0));
    return SpreadBits(qx) | (SpreadBits(qy) << 1);
  };
  // Every point of the box has a key between those of its corners.
  const uint32_t lo = key(minX, minY), hi = key(maxX, maxY);
  for (int p = nextZ[size_t(b)]; p >= 0 && z[size_t(p)] <= hi; p = nextZ[size_t(p)])
    if (inside(p)) return false;
  for (int p = prevZ[size_t(b)]; p >= 0 && z[size_t(p)] >= lo; p = prevZ[size_t(p)])
    if (inside(p)) return false;
  return true;
}

void EarClipper::Remove(int v) {
  next[size_t(prev[size_t(v)])] = next[size_t(v)];
  prev[size_t(next[size_t(v)])] = prev[size_t(v)];
  if (!useZOrder) return;
  if (prevZ[size_t(v)] >= 0) nextZ[size_t(prevZ[size_t(v)])] = nextZ[size_t(v)];
  if (nextZ[size_t(v)] >= 0) prevZ[size_t(nextZ[size_t(v)])] = prevZ[size_t(v)];
}

bool EarClipper::ClipSmall(uint32_t base, std::vector<uint32_t>& indices) {
  int m = int(points.size());
  int k = 0, sinceClip = 0;
  while (m > 3) {
    const int ia = k == 0 ? m - 1 : k - 1, ic = k + 1 == m ? 0 : k + 1;
    const Point pa = points[size_t(ia)], pb = points[size_t(k)], pc = points[size_t(ic)];
    const double turn = Orient(pa, pb, pc);
    const bool straight = turn == 0 && (pa.x - pb.x) * (pc.x - pb.x) + (pa.y - pb.y) * (pc.y - pb.y) < 0;
    bool clip = straight;
    if (turn > 0) {
      clip = true;
      const double minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
      const double minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
      for (int p = 0; p < m; ++p) {
        const Point& q = points[size_t(p)];
        if (q.x < minX || q.x > maxX || q.y < minY || q.y > maxY || p == ia || p == k || p == ic) continue;
        if (Orient(pa, pb, q) >= 0 && Orient(pb, pc, q) >= 0 && Orient(pc, pa, q) >= 0) {
          clip = false;
          break;
        }
      }
    }
    if (clip) {
      if (!straight)
        indices.insert(indices.end(), {base + outIndex[size_t(ia)], base + outIndex[size_t(k)], base + outIndex[size_t(ic)]});
      points.erase(points.begin() + k);
      outIndex.erase(outIndex.begin() + k);
      --m;
      if (k == m) k = 0;  // the next corner, now where the cut one was
      sinceClip = 0;
      continue;
    }
    k = ic;
    if (++sinceClip > m) return false;
  }
  const double turn = Orient(points[0], points[1], points[2]);
  if (turn < 0) return false;
  if (turn > 0) indices.insert(indices.end(), {base + outIndex[0], base + outIndex[1], base + outIndex[2]});
  return true;
}

bool EarClipper::Clip(uint32_t base, std::vector<uint32_t>& indices) {
  auto emit = [&](int a, int b, int c) {
    indices.insert(indices.end(), {base + outIndex[size_t(a)], base + outIndex[size_t(b)], base + outIndex[size_t(c)]});
  };
  int remaining = int(points.size());
  visitsLeft = 24L * remaining + 1024;
  int ear = 0, sinceClip = 0;
  while (remaining > 3) {
    const int a = prev[size_t(ear)], c = next[size_t(ear)];
    const Point &pa = points[size_t(a)], &pb = points[size_t(ear)], &pc = points[size_t(c)];
    const double turn = Orient(pa, pb, pc);
    // A corner exactly on the line between its neighbours adds no area: dropped.
    const bool straight =
        turn == 0 && (pa.x - pb.x) * (pc.x - pb.x) + (pa.y - pb.y) * (pc.y - pb.y) < 0;
    const bool clip = straight || (turn > 0 && IsEar(ear));
    // Big triangles over dense detail make ear tests walk far: past a budget the sweep,
    // which has no such case, is quicker.
    if (visitsLeft < 0) return false;
    if (clip) {
      if (!straight) emit(a, ear, c);
      Remove(ear);
      --remaining;
      ear = c;
      sinceClip = 0;
      continue;
    }
    ear = c;
    // A whole round without an ear happens only through rounding: leave it to the sweep.
    if (++sinceClip > remaining) return false;
  }
  const int a = prev[size_t(ear)], c = next[size_t(ear)];
  const double turn = Orient(points[size_t(a)], points[size_t(ear)], points[size_t(c)]);
  if (turn < 0) return false;
  if (turn > 0) emit(a, ear, c);
  return true;
}

bool EarClipper::Triangulate(const std::vector<Point>& ring, double tolerance, std::vector<Vector2>& vertices,
                             std::vector<uint32_t>& indices) {
  const int n = int(ring.size());
  if (n < 3 || n > kMaximum) return false;
  double area2 = 0;
  for (int i = 1; i + 1 < n; ++i) area2 += Orient(ring[0], ring[size_t(i)], ring[size_t(i + 1)]);
  if (!(area2 != 0) || !std::isfinite(area2)) return false;
  if (!IsSimple(ring, tolerance)) return false;
  // Walk counter-clockwise, so a convex corner turns left.
  const bool reversed = area2 < 0;
  points.resize(size_t(n));
  outIndex.resize(size_t(n));
  next.resize(size_t(n));
  prev.resize(size_t(n));
  for (int k = 0; k < n; ++k) {
    int from = reversed ? n - 1 - k : k;
    points[size_t(k)] = ring[size_t(from)];
    outIndex[size_t(k)] = uint32_t(from);
    next[size_t(k)] = k + 1 == n ? 0 : k + 1;
    prev[size_t(k)] = k == 0 ? n - 1 : k - 1;
  }
  useZOrder = n >= kZOrderMinimum;
  if (useZOrder) BuildZOrder(ring);
  const size_t vertexBase = vertices.size(), indexBase = indices.size();
  for (const Point& p : ring) vertices.push_back({float(p.x), float(p.y)});
  if (!(useZOrder ? Clip(uint32_t(vertexBase), indices) : ClipSmall(uint32_t(vertexBase), indices))) {
    vertices.resize(vertexBase);
    indices.resize(indexBase);
    return false;
  }
  return true;
}

}  // namespace engine::vector::detail
