/*
 * Turns SVG path text and the basic shapes into contours made only of cubic segments, so lines,
 * quadratics and arcs share one representation. ParsePathData reads one command with its numbers
 * per loop pass, makes the points absolute and hands them to a PathBuilder, which tracks the pen
 * and collects segments until a move, a close or the end of the data finishes the contour. Arcs
 * take a detour through AppendArc, whose pieces are fed back to the builder one by one. The three
 * shape functions at the end build their contour directly and share no state with the parser.
 */
#include "engine/vector/detail/svg_path_data.h"

#include <cctype>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/vector/detail/svg_numbers.h"

namespace engine::vector::detail {
namespace {

// Control-point distance for a quarter circle of radius 1 drawn as one cubic.
constexpr float kKappa = 0.5522847498f;

// The contour being drawn lives in segments and reaches contours only through FinishContour, so
// the user of the builder must call that once more at the end or lose the last open contour.
class PathBuilder {
 public:
  std::vector<BezierContour> contours;

  void MoveTo(Vector2 p) {
    FinishContour(false);
    current = start = p;
    open = true;
  }
  void LineTo(Vector2 p) { Append(BezierSegment::Line(current, p)); }
  void CubicTo(Vector2 c1, Vector2 c2, Vector2 p) { Append({current, c1, c2, p}); }
  void Close() {
    if (!open) return;
    // The closing line is added just when the pen is away from the start. A bare move followed by
    // Z has no segments and leaves no contour.
    if (!(current == start) || segments.empty()) {
      if (!segments.empty()) segments.push_back(BezierSegment::Line(current, start));
    }
    current = start;
    FinishContour(true);
    // A command after Z continues from the subpath start.
    open = true;
  }
  void FinishContour(bool closed) {
    if (!segments.empty()) {
      // Ends a closed contour on exactly the point it began with.
      if (closed) segments.back().p3 = segments.front().p0;
      contours.push_back({std::move(segments), closed});
    }
    // A moved-from vector is valid but its content is unspecified, so it is cleared before reuse.
    segments.clear();
    open = false;
  }
  Vector2 Current() const { return current; }
  void Append(const BezierSegment& s) {
    if (!open) {
      open = true;
      start = current;
    }
    segments.push_back(s);
    current = s.p3;
  }
  std::vector<BezierSegment>& Segments() { return segments; }

 private:
  std::vector<BezierSegment> segments;
  Vector2 current, start;
  bool open = false;
};

// Returns -1 for an unknown letter, which the parser tests before it accepts a command. The
// largest count, 7 for an arc, sets the size of the parser's argument array.
int ArgumentCount(char command) {
  switch (std::tolower(static_cast<unsigned char>(command))) {
    case 'm': case 'l': case 't': return 2;
    case 'h': case 'v': return 1;
    case 'c': return 6;
    case 's': case 'q': return 4;
    case 'a': return 7;
    case 'z': return 0;
    default: return -1;
  }
}

}  // namespace

void AppendArc(std::vector<BezierSegment>& out, Vector2 from, float rx, float ry, float xAxisRotationDegrees,
               bool largeArc, bool sweep, Vector2 to) {
  if (from == to) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0) {
    out.push_back(BezierSegment::Line(from, to));
    return;
  }
  // Endpoint to centre parameterisation (SVG implementation notes F.6.5), in doubles.
  double phi = double(xAxisRotationDegrees) * M_PI / 180.0;
  double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  double dx = (double(from.x) - to.x) / 2, dy = (double(from.y) - to.y) / 2;
  double x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
  double Rx = rx, Ry = ry;
  // A lambda above 1 means the ellipse is too small to reach both points, and growing both radii
  // by its root makes it just fit. Unrotated radii of 5 with points 20 apart horizontally give x1
  // = 10, lambda = 100 / 25 = 4, s = 2 and radii of 10.
  double lambda = (x1 * x1) / (Rx * Rx) + (y1 * y1) / (Ry * Ry);
  if (lambda > 1) {
    double s = std::sqrt(lambda);
    Rx *= s;
    Ry *= s;
  }
  double num = Rx * Rx * Ry * Ry - Rx * Rx * y1 * y1 - Ry * Ry * x1 * x1;
  double den = Rx * Rx * y1 * y1 + Ry * Ry * x1 * x1;
  // After that scaling num is zero in theory and may round to just below it; holding it at 0 keeps
  // sqrt from returning NaN.
  double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  // Two centres fit the endpoints, one on each side of the chord; the flags pick one through this
  // sign.
  if (largeArc == sweep) coef = -coef;
  double cxp = coef * Rx * y1 / Ry, cyp = -coef * Ry * x1 / Rx;
  double cx = cosPhi * cxp - sinPhi * cyp + (double(from.x) + to.x) / 2;
  double cy = sinPhi * cxp + cosPhi * cyp + (double(from.y) + to.y) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  double theta1 = angle(1, 0, (x1 - cxp) / Rx, (y1 - cyp) / Ry);
  double delta = angle((x1 - cxp) / Rx, (y1 - cyp) / Ry, (-x1 - cxp) / Rx, (-y1 - cyp) / Ry);
  // atan2 gives a turn of at most half a circle either way, so a full turn is added or removed
  // until its sign follows the sweep flag: -90 degrees with sweep set becomes 270.
  if (!sweep && delta > 0) delta -= 2 * M_PI;
  if (sweep && delta < 0) delta += 2 * M_PI;
  if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
    out.push_back(BezierSegment::Line(from, to));
    return;
  }
  // One cubic per started quarter turn; the 1e-9 stops rounding just past a multiple of 90 degrees
  // from costing an extra piece. A half circle gives 2 pieces of 90 degrees, and k = 4/3 *
  // tan(22.5 degrees), about 0.5523, agrees with kKappa.
  int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
  double step = delta / pieces;
  double k = 4.0 / 3.0 * std::tan(step / 4);
  auto point = [&](double t) {
    double ex = Rx * std::cos(t), ey = Ry * std::sin(t);
    return Vector2(float(cosPhi * ex - sinPhi * ey + cx), float(sinPhi * ex + cosPhi * ey + cy));
  };
  auto derivative = [&](double t) {
    double ex = -Rx * std::sin(t), ey = Ry * std::cos(t);
    return Vector2(float(cosPhi * ex - sinPhi * ey), float(sinPhi * ex + cosPhi * ey));
  };
  Vector2 p0 = from;
  for (int i = 0; i < pieces; ++i) {
    double t0 = theta1 + step * i, t1 = t0 + step;
    // The last piece takes the given endpoint, not a computed one, so rounding can't leave a gap
    // before the next segment.
    Vector2 p3 = i == pieces - 1 ? to : point(t1);
    Vector2 c1 = p0 + derivative(t0) * float(k);
    Vector2 c2 = p3 - derivative(t1) * float(k);
    out.push_back({p0, c1, c2, p3});
    p0 = p3;
  }
}

// Each pass either takes a new command letter or, when a number comes next, repeats the last
// command. Errors break out before the builder is touched, so a command with incomplete numbers
// adds nothing.
PathDataResult ParsePathData(std::string_view d) {
  PathDataResult result;
  PathBuilder path;
  NumberScanner scanner(d);
  char command = 0;
  Vector2 lastControl;  // reflected by S/T
  char previous = 0;
  bool first = true;
  while (true) {
    scanner.SkipSeparators();
    if (scanner.AtEnd()) break;
    char c = scanner.Peek();
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (ArgumentCount(c) < 0) {
        result.error = std::string("unknown path command '") + c + "'";
        break;
      }
      command = c;
      scanner.Advance(1);
    } else if (command == 0 || command == 'z' || command == 'Z') {
      result.error = "path data has numbers without a command";
      break;
    }
    if (first && command != 'M' && command != 'm') {
      result.error = "path data must start with a move command";
      break;
    }
    first = false;
    bool relative = std::islower(static_cast<unsigned char>(command));
    char upper = char(std::toupper(static_cast<unsigned char>(command)));
    int count = ArgumentCount(command);
    float a[7] = {};
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
      // Flags may be run together with what follows: in "0115" they are 0 and 1 and the x is 15,
      // which the plain number reader would take as one number.
      if (upper == 'A' && (i == 3 || i == 4)) {
        auto flag = scanner.NextFlag();
        ok = flag.has_value();
        a[i] = flag.value_or(false) ? 1.0f : 0.0f;
      } else {
        auto v = scanner.Next();
        ok = v.has_value();
        a[i] = v.value_or(0.0f);
      }
    }
    if (!ok) {
      result.error = std::string("bad or missing numbers after path command '") + command + "'";
      break;
    }
    Vector2 cur = path.Current();
    Vector2 base = relative ? cur : Vector2{};
    auto pt = [&](int i) { return base + Vector2(a[i], a[i + 1]); };
    char prevUpper = char(std::toupper(static_cast<unsigned char>(previous)));
    switch (upper) {
      case 'M':
        path.MoveTo(pt(0));
        // Further pairs after a move are line commands.
        command = relative ? 'l' : 'L';
        break;
      case 'L': path.LineTo(pt(0)); break;
      case 'H': path.LineTo({relative ? cur.x + a[0] : a[0], cur.y}); break;
      case 'V': path.LineTo({cur.x, relative ? cur.y + a[0] : a[0]}); break;
      case 'C':
        path.CubicTo(pt(0), pt(2), pt(4));
        lastControl = pt(2);
        break;
      case 'S': {
        // Mirrors the last control point through the current point: with cur (10, 0) and
        // lastControl (8, 3), c1 is (12, -3).
        Vector2 c1 = (prevUpper == 'C' || prevUpper == 'S') ? cur * 2.0f - lastControl : cur;
        path.CubicTo(c1, pt(0), pt(2));
        lastControl = pt(0);
        break;
      }
      case 'Q': {
        Vector2 q = pt(0), p = pt(2);
        // Raises the quadratic to a cubic of the same shape: from (0, 0) with q (3, 3) to p (6,
        // 0), the controls are (2, 2) and (4, 2).
        path.CubicTo(cur + (q - cur) * (2.0f / 3.0f), p + (q - p) * (2.0f / 3.0f), p);
        lastControl = q;
        break;
      }
      case 'T': {
        Vector2 q = (prevUpper == 'Q' || prevUpper == 'T') ? cur * 2.0f - lastControl : cur;
        Vector2 p = pt(0);
        path.CubicTo(cur + (q - cur) * (2.0f / 3.0f), p + (q - p) * (2.0f / 3.0f), p);
        // Stores the quadratic control, not a cubic one, so a run of T commands keeps reflecting
        // the implied point.
        lastControl = q;
        break;
      }
      case 'A': {
        Vector2 to = pt(5);
        std::vector<BezierSegment> arc;
        AppendArc(arc, cur, a[0], a[1], a[2], a[3] != 0, a[4] != 0, to);
        for (const auto& s : arc) path.Append(s);
        break;
      }
      case 'Z': path.Close(); break;
    }
    // After a line, arc, move or close lastControl is stale; S and T look at previous first and
    // fall back to the current point.
    previous = upper == 'M' ? 'L' : upper;
  }
  path.FinishContour(false);
  result.contours = std::move(path.contours);
  return result;
}

BezierContour RectangleContour(float x, float y, float w, float h, float rx, float ry) {
  BezierContour c;
  c.closed = true;
  auto line = [&](Vector2 a, Vector2 b) { c.segments.push_back(BezierSegment::Line(a, b)); };
  // Without both radii the corners are sharp and four lines are enough.
  if (rx <= 0 || ry <= 0) {
    line({x, y}, {x + w, y});
    line({x + w, y}, {x + w, y + h});
    line({x + w, y + h}, {x, y + h});
    line({x, y + h}, {x, y});
    return c;
  }
  // The radii must already be at most half of w and h: with w = 10 and rx = 6 the top edge would
  // run backwards from x + 6 to x + 4.
  float kx = rx * kKappa, ky = ry * kKappa;
  auto corner = [&](Vector2 a, Vector2 c1, Vector2 c2, Vector2 b) { c.segments.push_back({a, c1, c2, b}); };
  float r = x + w, b = y + h;
  line({x + rx, y}, {r - rx, y});
  corner({r - rx, y}, {r - rx + kx, y}, {r, y + ry - ky}, {r, y + ry});
  line({r, y + ry}, {r, b - ry});
  corner({r, b - ry}, {r, b - ry + ky}, {r - rx + kx, b}, {r - rx, b});
  line({r - rx, b}, {x + rx, b});
  corner({x + rx, b}, {x + rx - kx, b}, {x, b - ry + ky}, {x, b - ry});
  line({x, b - ry}, {x, y + ry});
  corner({x, y + ry}, {x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y});
  // Drop the zero-length straight pieces of a fully rounded side.
  std::vector<BezierSegment> kept;
  for (const auto& s : c.segments)
    if (!(s.p0 == s.p3 && s.p1 == s.p0 && s.p2 == s.p3)) kept.push_back(s);
  c.segments = std::move(kept);
  return c;
}

BezierContour EllipseContour(float cx, float cy, float rx, float ry) {
  float kx = rx * kKappa, ky = ry * kKappa;
  BezierContour c;
  c.closed = true;
  c.segments = {
      {{cx + rx, cy}, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}},
      {{cx, cy + ry}, {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}},
      {{cx - rx, cy}, {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}},
      {{cx, cy - ry}, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}},
  };
  return c;
}

BezierContour PolylineContour(const std::vector<float>& points, bool closed) {
  BezierContour c;
  c.closed = closed;
  // A trailing odd coordinate is ignored: 5 values make 2 points. Fewer than 2 points give a
  // contour without segments.
  size_t n = points.size() / 2;
  for (size_t i = 1; i < n; ++i)
    c.segments.push_back(BezierSegment::Line({points[2 * i - 2], points[2 * i - 1]}, {points[2 * i], points[2 * i + 1]}));
  if (closed && n >= 2) {
    Vector2 last{points[2 * n - 2], points[2 * n - 1]}, first{points[0], points[1]};
    if (!(last == first)) c.segments.push_back(BezierSegment::Line(last, first));
  }
  return c;
}

}  // namespace engine::vector::detail
