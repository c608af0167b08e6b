#include "engine/vector/detail/stroke_tessellator.h"

#include <algorithm>
#include <cmath>

namespace engine::vector::detail {
namespace {

constexpr float kPi = 3.14159265f;

class StrokeBuilder {
 public:
  StrokeBuilder(const Stroke& stroke, float tolerance, std::vector<Vector2>& v, std::vector<uint32_t>& i)
      : w(stroke.halfThickness), stroke(stroke), vertices(v), indices(i) {
    float step = kPi / 8;
    if (tolerance > 0 && tolerance < w) step = 2.0f * std::acos(1.0f - tolerance / w);
    arcStep = std::clamp(step, kPi / 64, kPi / 4);
  }

  void Triangle(Vector2 a, Vector2 b, Vector2 c) {
    float cross = Vector2::Cross(b - a, c - a);
    if (cross == 0 || !std::isfinite(cross)) return;
    if (cross < 0) std::swap(b, c);
    uint32_t base = uint32_t(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
  }
  void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A fan around centre from direction `from` turning by `sweep` radians.
  void Fan(Vector2 centre, Vector2 from, float sweep) {
    int steps = std::max(1, int(std::ceil(std::fabs(sweep) / arcStep)));
    float a0 = std::atan2(from.y, from.x);
    Vector2 previous = centre + from;
    for (int k = 1; k <= steps; ++k) {
      float a = a0 + sweep * float(k) / float(steps);
      Vector2 p = centre + Vector2(std::cos(a), std::sin(a)) * w;
      Triangle(centre, previous, p);
      previous = p;
    }
  }
  static Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

  void Piece(Vector2 a, Vector2 b, Vector2 dir) {
    Vector2 n = Perp(dir) * w;
    Quad(a + n, a - n, b - n, b + n);
  }

  void Join(Vector2 p, Vector2 d0, Vector2 d1) {
    float cross = Vector2::Cross(d0, d1), dot = Vector2::Dot(d0, d1);
    if (std::fabs(cross) < 1e-6f && dot > 0) return;  // straight on
    float s = cross > 0 ? -1.0f : 1.0f;                // the outer side of the turn
    Vector2 o0 = Perp(d0) * (w * s), o1 = Perp(d1) * (w * s);
    float turn = std::atan2(std::fabs(cross), dot);
    switch (stroke.join) {
      case LineJoin::Round: {
        float sweep = cross > 0 ? turn : -turn;
        Fan(p, o0, sweep);
        return;
      }
      case LineJoin::Miter: {
        float half = std::cos(turn * 0.5f);
        if (half > 1e-4f && 1.0f / half <= stroke.miterLimit) {
          Vector2 bisector = (o0 + o1).Normalized();
          Vector2 m = p + bisector * (w / half);
          Triangle(p, p + o0, m);
          Triangle(p, m, p + o1);
          return;
        }
        [[fallthrough]];
      }
      case LineJoin::Bevel: Triangle(p, p + o0, p + o1); return;
    }
  }

  void Cap(Vector2 p, Vector2 outward) {
    Vector2 n = Perp(outward) * w;
    switch (stroke.cap) {
      case LineCap::Butt: return;
      case LineCap::Square: Quad(p + n, p - n, p - n + outward * w, p + n + outward * w); return;
      case LineCap::Round: Fan(p, n, -kPi); return;
    }
  }

  void Dot(Vector2 p) {
    if (stroke.cap == LineCap::Round) {
      Fan(p, {w, 0}, 2 * kPi);
    } else if (stroke.cap == LineCap::Square) {
      Quad(p + Vector2(-w, -w), p + Vector2(w, -w), p + Vector2(w, w), p + Vector2(-w, w));
    }
  }

  float w;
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
  std::vector<Vector2> dirs(pieces);
  for (size_t i = 0; i < pieces; ++i) dirs[i] = (p[(i + 1) % n] - p[i]).Normalized();
  for (size_t i = 0; i < pieces; ++i) {
    if (dirs[i].SqrMagnitude() == 0) continue;
    b.Piece(p[i], p[(i + 1) % n], dirs[i]);
  }
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    Vector2 d0 = dirs[(i + pieces - 1) % pieces], d1 = dirs[i % pieces];
    if (d0.SqrMagnitude() == 0 || d1.SqrMagnitude() == 0) continue;
    b.Join(p[i], d0, d1);
  }
  if (!closed) {
    b.Cap(p[0], dirs.front() * -1.0f);
    b.Cap(p[n - 1], dirs.back());
  }
}

}  // namespace engine::vector::detail
