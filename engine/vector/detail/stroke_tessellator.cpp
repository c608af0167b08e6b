#include "engine/vector/detail/stroke_tessellator.h"

#include <algorithm>
#include <cmath>

namespace engine::vector::detail {
namespace {

constexpr float kPi = 3.14159265f;

// Builds the outline on shared vertices: each piece's four corners are made once and
// reused by the joins and caps that meet them, a join adds only its centre (and the
// inner points of a round fan); where the path turns gently (a finely cut curve) the
// two pieces share their corners and there is no join at all: two vertices a point.
class StrokeBuilder {
 public:
  StrokeBuilder(const Stroke& stroke, float tolerance, std::vector<Vector2>& v, std::vector<uint32_t>& i)
      : w(stroke.halfThickness), tolerance(tolerance), stroke(stroke), vertices(v), indices(i) {
    // A chord of an arc of radius w over the angle s stays within w (1 - cos(s / 2)) of
    // the arc; a tolerance at or above the radius lets a quarter turn be one chord.
    float step = kPi / 8;
    if (tolerance >= w) step = kPi / 2;
    else if (tolerance > 0) step = 2.0f * std::acos(1.0f - tolerance / w);
    arcStep = std::clamp(step, kPi / 64, kPi / 2);
  }

  uint32_t Add(Vector2 p) {
    vertices.push_back(p);
    return uint32_t(vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    float cross = Vector2::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (cross == 0 || !std::isfinite(cross)) return;
    if (cross < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A fan around the vertex centre from the vertex first, turning by sweep radians;
  // its last point is `last` when given (the corner it must meet), else computed.
  void Fan(uint32_t centre, uint32_t first, float sweep, int64_t last = -1) {
    int steps = std::max(1, int(std::ceil(std::fabs(sweep) / arcStep)));
    float c = std::cos(sweep / float(steps)), s = std::sin(sweep / float(steps));
    Vector2 middle = vertices[centre], offset = vertices[first] - middle;
    uint32_t previous = first;
    for (int k = 1; k <= steps; ++k) {
      offset = {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
      uint32_t next = k == steps && last >= 0 ? uint32_t(last) : Add(middle + offset);
      Triangle(centre, previous, next);
      previous = next;
    }
  }
  static Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

  // Corners of a piece: its start and end on the left (+normal) and right side.
  struct Corners {
    uint32_t startLeft, startRight, endLeft, endRight;
  };
  void Piece(const Corners& c) { Quad(c.startLeft, c.startRight, c.endRight, c.endLeft); }

  // A gentle turn needs no join of its own: both pieces end on the same two corners,
  // the miter point outside and the crossing of the offset lines inside. Exact for a
  // miter join within its limit; a round or bevel join may bulge by at most the
  // tolerance. Gives the left corner's offset from the point and how far the inner
  // corner moves along each piece.
  bool Gentle(Vector2 d0, Vector2 d1, Vector2& offset, float& inset) const {
    if (Vector2::Dot(d0, d1) <= 0) return false;  // a quarter turn or more keeps its join
    Vector2 bisector = (Perp(d0) + Perp(d1)).Normalized();
    float c = Vector2::Dot(bisector, Perp(d0));  // cos of half the turn
    if (!(c > 0)) return false;
    switch (stroke.join) {
      case LineJoin::Miter:
        if (1.0f / c > stroke.miterLimit) return false;
        break;
      case LineJoin::Round:
        if (!(w * (1.0f / c - 1.0f) <= tolerance)) return false;
        break;
      case LineJoin::Bevel:
        if (!(w * (1.0f / c - c) <= tolerance)) return false;
        break;
    }
    offset = bisector * (w / c);
    inset = w * std::sqrt(std::max(0.0f, 1.0f - c * c)) / c;
    return true;
  }

  void Join(Vector2 p, Vector2 d0, Vector2 d1, const Corners& before, const Corners& after) {
    float cross = Vector2::Cross(d0, d1), dot = Vector2::Dot(d0, d1);
    if (std::fabs(cross) < 1e-6f && dot > 0) return;  // straight on
    // The outer side of the turn: right of the path for a left turn.
    bool right = cross > 0;
    uint32_t from = right ? before.endRight : before.endLeft, to = right ? after.startRight : after.startLeft;
    float turn = std::atan2(std::fabs(cross), dot);
    switch (stroke.join) {
      case LineJoin::Round: Fan(Add(p), from, cross > 0 ? turn : -turn, to); return;
      case LineJoin::Miter: {
        float half = std::cos(turn * 0.5f);
        if (half > 1e-4f && 1.0f / half <= stroke.miterLimit) {
          Vector2 o0 = vertices[from] - p, o1 = vertices[to] - p;
          uint32_t centre = Add(p), tip = Add(p + (o0 + o1).Normalized() * (w / half));
          Triangle(centre, from, tip);
          Triangle(centre, tip, to);
          return;
        }
        [[fallthrough]];
      }
      case LineJoin::Bevel: Triangle(Add(p), from, to); return;
    }
  }

  // A cap at p beyond the side corners `left` and `right` (seen looking outward).
  void Cap(Vector2 p, Vector2 outward, uint32_t left, uint32_t right) {
    switch (stroke.cap) {
      case LineCap::Butt: return;
      case LineCap::Square: {
        Vector2 out = outward * w;
        Quad(left, right, Add(vertices[right] + out), Add(vertices[left] + out));
        return;
      }
      case LineCap::Round: Fan(Add(p), left, -kPi, right); return;
    }
  }

  void Dot(Vector2 p) {
    if (stroke.cap == LineCap::Round) {
      uint32_t centre = Add(p), first = Add(p + Vector2(w, 0));
      Fan(centre, first, 2 * kPi, first);
    } else if (stroke.cap == LineCap::Square) {
      Quad(Add(p + Vector2(-w, -w)), Add(p + Vector2(w, -w)), Add(p + Vector2(w, w)), Add(p + Vector2(-w, w)));
    }
  }

  float w;
  float tolerance;
  const Stroke& stroke;
  std::vector<Vector2>& vertices;
  std::vector<uint32_t>& indices;
  float arcStep;
};

}  // namespace

void TessellateStroke(const std::vector<Vector2>& polyline, bool closed, const Stroke& stroke, float roundTolerance,
                      std::vector<Vector2>& vertices, std::vector<uint32_t>& indices) {
  if (!(stroke.halfThickness > 0) || !std::isfinite(stroke.halfThickness) || polyline.empty()) return;
  std::vector<Vector2> p;
  p.reserve(polyline.size());
  for (Vector2 v : polyline)
    if (std::isfinite(v.x) && std::isfinite(v.y) && (p.empty() || !(p.back() == v))) p.push_back(v);
  if (closed && p.size() > 1 && p.back() == p.front()) p.pop_back();
  StrokeBuilder b(stroke, roundTolerance, vertices, indices);
  if (p.size() == 1) {
    b.Dot(p[0]);  // a zero-length subpath still shows its round or square cap
    return;
  }
  size_t n = p.size();
  size_t pieces = closed ? n : n - 1;
  vertices.reserve(vertices.size() + pieces * 4);
  indices.reserve(indices.size() + pieces * 9);
  std::vector<Vector2> dirs(pieces);
  std::vector<float> lengths(pieces);
  for (size_t i = 0; i < pieces; ++i) {
    Vector2 d = p[(i + 1) % n] - p[i];
    lengths[i] = d.Magnitude();
    dirs[i] = d.Normalized();
  }
  // Which points turn gently enough to share their corners (see Gentle).
  std::vector<char> gentle(n, 0);
  std::vector<Vector2> offsets(n);
  std::vector<float> insets(n, 0.0f);
  auto before = [&](size_t i) { return (i + pieces - 1) % pieces; };
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    Vector2 d0 = dirs[before(i)], d1 = dirs[i % pieces];
    if (d0.SqrMagnitude() == 0 || d1.SqrMagnitude() == 0) continue;
    gentle[i] = b.Gentle(d0, d1, offsets[i], insets[i]);
  }
  // A piece too short for the inner corners of both its ends keeps its own corners
  // there (the outline would fold); that only eases its neighbours.
  for (size_t k = 0; k < pieces; ++k) {
    size_t end = (k + 1) % n;
    if ((gentle[k] ? insets[k] : 0.0f) + (gentle[end] ? insets[end] : 0.0f) > lengths[k]) gentle[k] = gentle[end] = 0;
  }
  std::vector<uint32_t> sharedLeft(n), sharedRight(n);
  for (size_t i = 0; i < n; ++i)
    if (gentle[i]) {
      sharedLeft[i] = b.Add(p[i] + offsets[i]);
      sharedRight[i] = b.Add(p[i] - offsets[i]);
    }
  // A piece's left and right corners at point i: the shared ones of a gentle turn, else
  // its own, a normal away.
  auto cornersAt = [&](size_t i, Vector2 normal, uint32_t& left, uint32_t& right) {
    left = gentle[i] ? sharedLeft[i] : b.Add(p[i] + normal);
    right = gentle[i] ? sharedRight[i] : b.Add(p[i] - normal);
  };
  std::vector<StrokeBuilder::Corners> corners(pieces);
  for (size_t k = 0; k < pieces; ++k) {
    Vector2 normal = StrokeBuilder::Perp(dirs[k]) * b.w;
    StrokeBuilder::Corners& c = corners[k];
    cornersAt(k, normal, c.startLeft, c.startRight);
    cornersAt((k + 1) % n, normal, c.endLeft, c.endRight);
    b.Piece(c);
  }
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    size_t from = before(i), to = i % pieces;
    if (gentle[i] || dirs[from].SqrMagnitude() == 0 || dirs[to].SqrMagnitude() == 0) continue;
    b.Join(p[i], dirs[from], dirs[to], corners[from], corners[to]);
  }
  if (!closed) {
    // Looking outward from the start the path's right side is on the left, and back.
    b.Cap(p[0], dirs.front() * -1.0f, corners.front().startRight, corners.front().startLeft);
    b.Cap(p[n - 1], dirs.back(), corners.back().endLeft, corners.back().endRight);
  }
}

}  // namespace engine::vector::detail
