#include "engine/vector/detail/polygon_clipper.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>


namespace engine::vector::detail {
namespace {

namespace cl = ClipperLib;

// Curves are cut so that no chord strays more than this share of the flattened thing's
// diagonal from the curve (0.35 px for a shape that spans a 1000 px screen; a circle
// gets about 90 points).
constexpr double kRelativeTolerance = 2.5e-4;
// Integer coordinates span about +-1e9 (Clipper's fast range is 2^30).
constexpr double kIntegerHalfRange = 1.0e9;
// Two areas closer than this share are the same (the clip left the shape whole).
constexpr double kSameArea = 1e-6;
// Bounds the points of one cubic whatever the tolerance.
constexpr int kMaxPiecesPerCubic = 1024;

// Maps floats to Clipper's integers around a centre, with the full integer range.
struct Frame {
  double cx = 0, cy = 0, scale = 1;

  cl::IntPoint ToInt(Vector2 p) const { return {Coordinate((double(p.x) - cx) * scale), Coordinate((double(p.y) - cy) * scale)}; }
  // Points far outside the frame (or not finite, after extreme transforms) are pinned
  // inside Clipper's range.
  static cl::cInt Coordinate(double v) {
    if (!(v == v)) return 0;
    return cl::cInt(std::llround(std::clamp(v, -4 * kIntegerHalfRange, 4 * kIntegerHalfRange)));
  }
  Vector2 ToFloat(const cl::IntPoint& p) const {
    return {float(double(p.X) / scale + cx), float(double(p.Y) / scale + cy)};
  }
};

struct Box {
  Vector2 lo{0, 0}, hi{0, 0};
  bool any = false;

  void Add(Vector2 p) {
    if (!any) {
      lo = hi = p;
      any = true;
      return;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  void Add(const Box& b) {
    if (b.any) {
      Add(b.lo);
      Add(b.hi);
    }
  }
  bool Finite() const { return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y); }
  bool Overlaps(const Box& b) const {
    return any && b.any && lo.x <= b.hi.x && b.lo.x <= hi.x && lo.y <= b.hi.y && b.lo.y <= hi.y;
  }
  double Diagonal() const { return std::hypot(double(hi.x) - lo.x, double(hi.y) - lo.y); }
};

enum class Placement { Inside, Outside, Crossing };

// Where a box lies against a region without boolean operations: when no ring edge
// touches the box, the box is wholly inside or wholly outside, and one corner tells.
Placement PlaceBox(const ClipRegion& region, const Box& box) {
  int winding = 0;
  Vector2 probe = box.lo;
  for (const auto& ring : region.rings) {
    for (size_t i = 0; i < ring.size(); ++i) {
      Vector2 a = ring[i], b = ring[(i + 1) % ring.size()];
      if (std::max(a.x, b.x) >= box.lo.x && std::min(a.x, b.x) <= box.hi.x && std::max(a.y, b.y) >= box.lo.y &&
          std::min(a.y, b.y) <= box.hi.y) {
        // The edge's line separates the box corners unless all lie on one side.
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        int sides = 0;
        for (Vector2 c : {box.lo, box.hi, Vector2{box.lo.x, box.hi.y}, Vector2{box.hi.x, box.lo.y}}) {
          double cross = dx * (double(c.y) - a.y) - dy * (double(c.x) - a.x);
          sides |= cross > 0 ? 1 : cross < 0 ? 2 : 3;
        }
        if (sides == 3) return Placement::Crossing;
      }
      if (a.y <= probe.y) {
        if (b.y > probe.y && Vector2::Cross(b - a, probe - a) > 0) ++winding;
      } else if (b.y <= probe.y && Vector2::Cross(b - a, probe - a) < 0) {
        --winding;
      }
    }
  }
  return winding != 0 ? Placement::Inside : Placement::Outside;
}

// The part of a region inside a box (Sutherland-Hodgman per ring: a concave ring may
// keep zero-width bridges along the box edge, which add no area under the nonzero rule).
// A shape inside the box meets the cropped region exactly where it meets the region.
ClipRegion CropToBox(const ClipRegion& region, const Box& box) {
  ClipRegion out;
  std::vector<Vector2> current, next;
  for (const auto& ring : region.rings) {
    current = ring;
    for (int side = 0; side < 4 && !current.empty(); ++side) {
      auto inside = [&](Vector2 p) {
        switch (side) {
          case 0: return p.x >= box.lo.x;
          case 1: return p.x <= box.hi.x;
          case 2: return p.y >= box.lo.y;
          default: return p.y <= box.hi.y;
        }
      };
      auto cut = [&](Vector2 a, Vector2 b) {
        bool vertical = side < 2;
        float edge = side == 0 ? box.lo.x : side == 1 ? box.hi.x : side == 2 ? box.lo.y : box.hi.y;
        float da = vertical ? a.x : a.y, db = vertical ? b.x : b.y;
        float t = (edge - da) / (db - da);
        Vector2 p = a + (b - a) * t;
        if (vertical) p.x = edge;
        else p.y = edge;
        return p;
      };
      next.clear();
      for (size_t i = 0; i < current.size(); ++i) {
        Vector2 a = current[i], b = current[(i + 1) % current.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) next.push_back(a);
        if (ia != ib) next.push_back(cut(a, b));
      }
      current.swap(next);
    }
    if (current.size() >= 3) out.rings.push_back(current);
  }
  return out;
}

bool MakeFrame(const Box& box, Frame& frame) {
  if (!box.any || !box.Finite()) return false;
  frame.cx = 0.5 * (double(box.lo.x) + box.hi.x);
  frame.cy = 0.5 * (double(box.lo.y) + box.hi.y);
  double half = 0.5 * std::max(double(box.hi.x) - box.lo.x, double(box.hi.y) - box.lo.y);
  frame.scale = half > 0 ? kIntegerHalfRange / half : 1.0;
  return std::isfinite(frame.scale) && frame.scale > 0;
}

Box ControlBounds(const std::vector<BezierContour>& contours) {
  Box b;
  for (const auto& c : contours)
    for (const auto& s : c.segments)
      for (Vector2 p : {s.p0, s.p1, s.p2, s.p3}) b.Add(p);
  return b;
}

Box RegionBounds(const ClipRegion& r) {
  Box b;
  for (const auto& ring : r.rings)
    for (Vector2 p : ring) b.Add(p);
  return b;
}

// Appends the points of a contour after its start, each cubic cut evenly into as many
// chords as Wang's bound asks for the tolerance (cheap: no angle tests).
void FlattenEvenly(const BezierContour& contour, double tolerance, std::vector<Vector2>& out) {
  if (contour.segments.empty()) return;
  out.push_back(contour.segments.front().p0);
  for (const BezierSegment& s : contour.segments) {
    if (!(out.back() == s.p0)) out.push_back(s.p0);
    Vector2 d1 = s.p0 - s.p1 * 2.0f + s.p2, d2 = s.p1 - s.p2 * 2.0f + s.p3;
    double m = std::sqrt(double(std::max(d1.SqrMagnitude(), d2.SqrMagnitude())));
    double pieces = std::ceil(std::sqrt(0.75 * m / tolerance));
    int n = std::isfinite(pieces) ? int(std::clamp(pieces, 1.0, double(kMaxPiecesPerCubic))) : 1;
    for (int k = 1; k < n; ++k) {
      Vector2 p = s.Evaluate(float(k) / float(n));
      if (!(out.back() == p)) out.push_back(p);
    }
    if (!(out.back() == s.p3)) out.push_back(s.p3);
  }
}

// Polylines of contours: one per contour, the closing point not repeated.
std::vector<std::vector<Vector2>> Flatten(const std::vector<BezierContour>& contours, double tolerance) {
  tolerance = std::max(tolerance, 1e-30);
  std::vector<std::vector<Vector2>> out;
  for (const auto& c : contours) {
    std::vector<Vector2> points;
    FlattenEvenly(c, tolerance, points);
    while (points.size() > 1 && points.back() == points.front()) points.pop_back();
    if (!points.empty()) out.push_back(std::move(points));
  }
  return out;
}

cl::Paths ToPaths(const std::vector<std::vector<Vector2>>& rings, const Frame& f) {
  cl::Paths paths;
  paths.reserve(rings.size());
  for (const auto& ring : rings) {
    cl::Path p;
    p.reserve(ring.size());
    for (Vector2 v : ring) p.push_back(f.ToInt(v));
    paths.push_back(std::move(p));
  }
  return paths;
}

ClipRegion FromPaths(const cl::Paths& paths, const Frame& f) {
  ClipRegion r;
  for (const auto& p : paths) {
    if (p.size() < 3) continue;
    std::vector<Vector2> ring;
    ring.reserve(p.size());
    for (const auto& q : p) ring.push_back(f.ToFloat(q));
    r.rings.push_back(std::move(ring));
  }
  return r;
}

double Area(const cl::Paths& paths) {
  double a = 0;
  for (const auto& p : paths) a += cl::Area(p);
  return a;
}

cl::PolyFillType Rule(FillRule r) { return r == FillRule::EvenOdd ? cl::pftEvenOdd : cl::pftNonZero; }

// Boolean operation on integer paths; an empty result when Clipper refuses the input.
cl::Paths Boolean(cl::ClipType type, const cl::Paths& subject, cl::PolyFillType subjectRule, const cl::Paths* clip,
                  cl::PolyFillType clipRule) {
  cl::Paths out;
  try {
    cl::Clipper c;
    c.AddPaths(subject, cl::ptSubject, true);
    if (clip) c.AddPaths(*clip, cl::ptClip, true);
    c.Execute(type, out, subjectRule, clipRule);
  } catch (const cl::clipperException&) {
    out.clear();
  }
  return out;
}

// The outline a stroke paints, as integer rings (already one nonzero area).
cl::Paths StrokeOutline(const std::vector<BezierContour>& contours, const Stroke& stroke, double tolerance,
                        const Frame& f) {
  cl::JoinType join = stroke.join == LineJoin::Round ? cl::jtRound : stroke.join == LineJoin::Bevel ? cl::jtSquare
                                                                                                     : cl::jtMiter;
  cl::EndType openEnd = stroke.cap == LineCap::Round    ? cl::etOpenRound
                        : stroke.cap == LineCap::Square ? cl::etOpenSquare
                                                        : cl::etOpenButt;
  cl::Paths out;
  try {
    cl::ClipperOffset offset(std::max(2.0, double(stroke.miterLimit)), std::max(1.0, tolerance * f.scale));
    for (const auto& c : contours) {
      std::vector<Vector2> points;
      FlattenEvenly(c, std::max(tolerance, 1e-30), points);
      if (c.closed)
        while (points.size() > 1 && points.back() == points.front()) points.pop_back();
      if (points.empty()) continue;
      cl::Path p;
      for (Vector2 v : points) p.push_back(f.ToInt(v));
      offset.AddPath(p, join, c.closed ? cl::etClosedLine : openEnd);
    }
    offset.Execute(out, double(stroke.halfThickness) * f.scale);
  } catch (const cl::clipperException&) {
    out.clear();
  }
  return out;
}

}  // namespace

ClipRegion ClipRegion::Transformed(const Matrix2D& m) const {
  ClipRegion r = *this;
  if (m == Matrix2D::Identity()) return r;
  for (auto& ring : r.rings)
    for (Vector2& p : ring) p = m.MultiplyPoint(p);
  // A mirroring transform turns every ring around; the nonzero area stays the same.
  return r;
}

ClipRegion PolygonClipper::FromContours(const std::vector<BezierContour>& contours, const Matrix2D& transform,
                                        FillRule rule) {
  std::vector<BezierContour> placed = contours;
  for (auto& c : placed)
    for (auto& s : c.segments)
      for (Vector2* p : {&s.p0, &s.p1, &s.p2, &s.p3}) *p = transform.MultiplyPoint(*p);
  Box box = ControlBounds(placed);
  Frame f;
  if (!MakeFrame(box, f)) return {};
  auto rings = Flatten(placed, box.Diagonal() * kRelativeTolerance);
  return FromPaths(Boolean(cl::ctUnion, ToPaths(rings, f), Rule(rule), nullptr, Rule(rule)), f);
}

ClipRegion PolygonClipper::Intersect(const ClipRegion& a, const ClipRegion& b) {
  if (a.Empty() || b.Empty()) return {};
  Box ba = RegionBounds(a), bb = RegionBounds(b);
  if (!ba.Overlaps(bb)) return {};
  Box all = ba;
  all.Add(bb);
  Frame f;
  if (!MakeFrame(all, f)) return {};
  cl::Paths pb = ToPaths(b.rings, f);
  return FromPaths(Boolean(cl::ctIntersection, ToPaths(a.rings, f), cl::pftNonZero, &pb, cl::pftNonZero), f);
}

ClipRegion PolygonClipper::Union(const std::vector<ClipRegion>& parts) {
  if (parts.size() == 1) return parts.front();
  Box all;
  for (const auto& p : parts) all.Add(RegionBounds(p));
  Frame f;
  if (!MakeFrame(all, f)) return {};
  cl::Paths subject;
  for (const auto& p : parts) {
    cl::Paths q = ToPaths(p.rings, f);
    subject.insert(subject.end(), q.begin(), q.end());
  }
  return FromPaths(Boolean(cl::ctUnion, subject, cl::pftNonZero, nullptr, cl::pftNonZero), f);
}

std::vector<BezierContour> PolygonClipper::ToContours(const ClipRegion& region) {
  std::vector<BezierContour> out;
  for (const auto& ring : region.rings) {
    if (ring.size() < 3) continue;
    BezierContour c;
    c.closed = true;
    c.segments.reserve(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) c.segments.push_back(BezierSegment::Line(ring[i], ring[(i + 1) % ring.size()]));
    out.push_back(std::move(c));
  }
  return out;
}

ClipOutcome PolygonClipper::ClipShape(Shape& shape, const ClipRegion& region, std::vector<Shape>& strokeShapes) {
  auto remove = [&] {
    shape.contours.clear();
    shape.pathProps.stroke.reset();
    return ClipOutcome::Removed;
  };
  Box shapeBox = ControlBounds(shape.contours);
  if (!shapeBox.any) return ClipOutcome::Unchanged;
  Box paintedBox = shapeBox;
  if (shape.pathProps.stroke) {
    // Miters reach at most miterLimit half-widths out; square caps sqrt(2).
    float reach = shape.pathProps.stroke->halfThickness * std::max(1.5f, shape.pathProps.stroke->miterLimit);
    paintedBox.Add(shapeBox.lo - Vector2{reach, reach});
    paintedBox.Add(shapeBox.hi + Vector2{reach, reach});
  }
  Box regionBox = RegionBounds(region);
  if (!paintedBox.Overlaps(regionBox)) return remove();
  // Most shapes lie wholly on one side of the clip's edge: no boolean operations then.
  Placement place = PlaceBox(region, paintedBox);
  if (place == Placement::Inside) return ClipOutcome::Unchanged;
  if (place == Placement::Outside) return remove();
  Box window = paintedBox;
  float margin = 0.01f * std::max(paintedBox.hi.x - paintedBox.lo.x, paintedBox.hi.y - paintedBox.lo.y) + 1e-6f;
  window.Add(paintedBox.lo - Vector2{margin, margin});
  window.Add(paintedBox.hi + Vector2{margin, margin});
  ClipRegion near = CropToBox(region, window);
  if (near.Empty()) return remove();
  Frame f;
  if (!MakeFrame(window, f)) return ClipOutcome::Unchanged;
  double tolerance = shapeBox.Diagonal() * kRelativeTolerance;
  cl::Paths clip = ToPaths(near.rings, f);

  bool fillChanged = false;
  ClipRegion fillLeft;
  if (shape.fill.kind != FillKind::None) {
    cl::Paths subject = ToPaths(Flatten(shape.contours, tolerance), f);
    cl::PolyFillType rule = Rule(shape.fillRule);
    double whole = Area(Boolean(cl::ctUnion, subject, rule, nullptr, rule));
    cl::Paths inside = Boolean(cl::ctIntersection, subject, rule, &clip, cl::pftNonZero);
    double kept = Area(inside);
    if (kept < whole * (1 - kSameArea)) {
      fillChanged = true;
      fillLeft = FromPaths(inside, f);
    }
  }
  bool strokeConverted = false;
  if (shape.pathProps.stroke) {
    cl::Paths outline = StrokeOutline(shape.contours, *shape.pathProps.stroke, tolerance, f);
    double whole = Area(outline);
    cl::Paths inside = Boolean(cl::ctIntersection, outline, cl::pftNonZero, &clip, cl::pftNonZero);
    if (fillChanged || Area(inside) < whole * (1 - kSameArea)) {
      strokeConverted = true;
      Shape painted;
      painted.contours = ToContours(FromPaths(inside, f));
      painted.fill = Fill::Solid(shape.pathProps.stroke->color);
      if (!painted.contours.empty()) strokeShapes.push_back(std::move(painted));
      shape.pathProps.stroke.reset();
    }
  }
  if (!fillChanged && !strokeConverted) return ClipOutcome::Unchanged;
  if (fillChanged) {
    shape.contours = ToContours(fillLeft);
    shape.fillRule = FillRule::NonZero;
  }
  if (shape.contours.empty() || (shape.fill.kind == FillKind::None && !shape.pathProps.stroke)) return remove();
  return ClipOutcome::Changed;
}

}  // namespace engine::vector::detail
