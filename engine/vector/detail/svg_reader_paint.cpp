// The document reader's paints: solid colours, gradients and their stops.
#include "engine/vector/detail/svg_document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/vector/detail/svg_color.h"
#include "engine/vector/detail/svg_path_data.h"
#include "engine/vector/detail/svg_reader_common.h"
#include "engine/vector/detail/svg_transform.h"

namespace engine::vector::detail {
namespace {

Color WithAlpha(Color c, float factor) {
  // Multiplies rather than replaces: a colour with alpha 0.5 at opacity 0.5 ends at 0.25.
  c.a *= factor;
  return c;
}

}  // namespace

// Exact bounds of cubic contours (curve extrema, not the control polygon).
bool ContourBounds(const std::vector<BezierContour>& contours, Vector2& lo, Vector2& hi) {
  bool any = false;
  // The first point sets both corners, so the caller's values need no initialising. Without
  // segments they stay untouched and the result is false.
  auto add = [&](Vector2 p) {
    if (!any) {
      lo = hi = p;
      any = true;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  for (const auto& c : contours) {
    for (const auto& s : c.segments) {
      add(s.p0);
      add(s.p3);
      for (int axis = 0; axis < 2; ++axis) {
        auto v = [&](Vector2 p) { return double(axis == 0 ? p.x : p.y); };
        // A third of the curve's derivative is a*t^2 + b*t + cc, and its roots are where the curve
        // turns on this axis. For the values 0, 1, 1, 0 this gives a = 0, b = -2, cc = 1, so t =
        // 0.5 and the extreme is 0.75, not the control points' 1.
        double a = -v(s.p0) + 3 * v(s.p1) - 3 * v(s.p2) + v(s.p3);
        double b = 2 * (v(s.p0) - 2 * v(s.p1) + v(s.p2));
        double cc = v(s.p1) - v(s.p0);
        double roots[2];
        int n = 0;
        // Without a square term the equation is linear, and dividing by 2a would fail. If b
        // vanishes as well, the axis has no turning point to add.
        if (std::fabs(a) < 1e-12) {
          if (std::fabs(b) > 1e-12) roots[n++] = -cc / b;
        } else {
          double disc = b * b - 4 * a * cc;
          if (disc >= 0) {
            double sq = std::sqrt(disc);
            roots[n++] = (-b + sq) / (2 * a);
            roots[n++] = (-b - sq) / (2 * a);
          }
        }
        // Roots outside 0 to 1 lie off the segment, and the end points were added above.
        for (int i = 0; i < n; ++i)
          if (roots[i] > 0 && roots[i] < 1) add(s.Evaluate(float(roots[i])));
      }
    }
  }
  return any;
}

// Reads the direct stop children of one gradient and bakes `opacity` into their alpha. The member
// `path` is swapped for the gradient's ancestors meanwhile, because style sheet matching reads it,
// and must be put back before returning.
std::vector<GradientStop> SvgDocumentReader::ReadStops(const pugi::xml_node& gradient, float opacity) {
  std::vector<GradientStop> stops;
  // A stop's style cascades from the gradient and its ancestors (its currentColor is
  // the `color` there, not the painted shape's).
  std::vector<StyleElement> savedPath = std::move(path);
  path.clear();
  std::vector<pugi::xml_node> chain;
  for (pugi::xml_node n = gradient; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  ComputedStyle gradientStyle;
  // Walks from the root down, so that each style is computed from its finished parent.
  for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
    path.push_back(StyleOf(*n));
    gradientStyle = ComputeStyle(*n, gradientStyle);
  }
  for (pugi::xml_node stop = gradient.first_child(); stop; stop = stop.next_sibling()) {
    if (stop.type() != pugi::node_element || LocalName(stop.name()) != "stop") continue;
    path.push_back(StyleOf(stop));
    ComputedStyle stopStyle = ComputeStyle(stop, gradientStyle);
    path.pop_back();
    Color color = stopStyle.stopColor;
    float offset = 0;
    if (auto o = ParseFraction(stop.attribute("offset").value())) offset = std::clamp(*o, 0.0f, 1.0f);
    // Offsets may not run backwards: a stop at 0.3 after one at 0.5 is moved to 0.5.
    if (!stops.empty()) offset = std::max(offset, stops.back().offset);
    color.a *= stopStyle.stopOpacity * opacity;
    stops.push_back({color, offset});
  }
  path = std::move(savedPath);
  return stops;
}

// Collects the chain of referenced gradients, then takes stops and attributes from the nearest one
// that has them. Cases that are no real gradient end early as no paint or a solid colour; the rest
// fill in geometry, transform and spread.
bool SvgDocumentReader::ResolveGradient(const pugi::xml_node& gradient, const ComputedStyle& style, float opacity,
                                        const std::vector<BezierContour>& contours, Fill& fill) {
  (void)style;
  std::string_view kind = LocalName(gradient.name());
  bool radial = kind == "radialGradient";
  // Attributes and stops may come from the gradients this one references.
  std::vector<pugi::xml_node> chain{gradient};
  // Follows at most 16 references and ends at a missing target, an element that is no gradient, or
  // one already in the chain, so circular references stop.
  for (int i = 0; i < 16; ++i) {
    auto it = elementsById.find(std::string(FragmentId(Href(chain.back()))));
    if (it == elementsById.end()) break;
    std::string_view n = LocalName(it->second.name());
    if (n != "linearGradient" && n != "radialGradient") break;
    if (std::find(chain.begin(), chain.end(), it->second) != chain.end()) break;
    chain.push_back(it->second);
  }
  // The gradient itself comes first in the chain, so its own attributes win over those it
  // references.
  auto attr = [&](const char* name) -> const char* {
    for (const auto& g : chain)
      if (pugi::xml_attribute a = g.attribute(name)) return a.value();
    return nullptr;
  };
  std::vector<GradientStop> stops;
  // Stops are taken whole from the first gradient that has any and are not merged along the chain.
  for (const auto& g : chain) {
    stops = ReadStops(g, opacity);
    if (!stops.empty()) break;
  }
  if (stops.empty()) {
    fill = Fill::None();
    return true;
  }
  if (stops.size() == 1) {
    fill = Fill::Solid(stops.front().color);
    return true;
  }
  const char* units = attr("gradientUnits");
  // Without the attribute, the coordinates are relative to the shape's bounding box.
  bool userSpace = units && std::strcmp(units, "userSpaceOnUse") == 0;
  Matrix2D unitsMatrix;
  if (!userSpace) {
    Vector2 lo, hi;
    if (!ContourBounds(contours, lo, hi) || hi.x - lo.x <= 0 || hi.y - lo.y <= 0) {
      fill = Fill::None();  // SVG does not paint a bounding-box gradient on a flat shape
      return true;
    }
    unitsMatrix = {hi.x - lo.x, 0, 0, hi.y - lo.y, lo.x, lo.y};
  }
  // In box units "50%" becomes the fraction 0.5, which unitsMatrix later scales; in user space it
  // is measured against the viewport, so 400 for x in a width of 800. Text that does not parse
  // counts as 0.
  auto coord = [&](const char* name, LengthAxis axis, const char* fallback) {
    const char* v = attr(name);
    if (!v) v = fallback;
    if (!userSpace) return ParseFraction(v).value_or(0.0f);
    return ParseLength(v, axis, viewport).value_or(0.0f);
  };
  Matrix2D gradientTransform;
  if (const char* t = attr("gradientTransform")) {
    // A transform that does not parse, or flattens the gradient, is ignored (as resvg does).
    gradientTransform = ParseTransform(t).value_or(Matrix2D{});
    double det = double(gradientTransform.m00) * gradientTransform.m11 - double(gradientTransform.m01) * gradientTransform.m10;
    // Written as a negated comparison so that a NaN determinant is rejected as well.
    if (!(std::fabs(det) > 1e-12)) {
      Warn(std::string("gradientTransform \"") + t + "\" cannot be inverted and was ignored");
      gradientTransform = Matrix2D{};
    }
  }
  fill.stops = std::move(stops);
  // gradientTransform acts first, inside the unit square, and the box matrix then places the
  // outcome on the shape. In user space unitsMatrix keeps its default.
  fill.gradientTransform = unitsMatrix * gradientTransform;
  const char* spread = attr("spreadMethod");
  fill.addressing = !spread                          ? GradientAddressing::Clamp
                    : std::strcmp(spread, "reflect") == 0 ? GradientAddressing::Mirror
                    : std::strcmp(spread, "repeat") == 0  ? GradientAddressing::Repeat
                                                          : GradientAddressing::Clamp;
  if (radial) {
    fill.kind = FillKind::RadialGradient;
    fill.center = {coord("cx", LengthAxis::X, "50%"), coord("cy", LengthAxis::Y, "50%")};
    fill.radius = coord("r", LengthAxis::Diagonal, "50%");
    const char* fx = attr("fx");
    const char* fy = attr("fy");
    // Each focus coordinate falls back to the resolved centre on its own, so setting fx alone
    // moves the focus sideways.
    fill.focus = {fx ? coord("fx", LengthAxis::X, "50%") : fill.center.x,
                  fy ? coord("fy", LengthAxis::Y, "50%") : fill.center.y};
    fill.focalRadius = std::max(0.0f, coord("fr", LengthAxis::Diagonal, "0%"));
    // A circle without size cannot be spread over, and SVG paints the last stop's colour instead.
    if (fill.radius <= 0) fill = Fill::Solid(fill.stops.back().color);
  } else {
    fill.kind = FillKind::LinearGradient;
    fill.start = {coord("x1", LengthAxis::X, "0%"), coord("y1", LengthAxis::Y, "0%")};
    fill.end = {coord("x2", LengthAxis::X, "100%"), coord("y2", LengthAxis::Y, "0%")};
  }
  return true;
}

// Turns a computed paint into a fill for the given contours. Plain colours return from the switch;
// a reference is looked up, and if it is missing or no gradient, its fallback is used.
Fill SvgDocumentReader::ResolveFill(const Paint& paint, const ComputedStyle& style, float opacity,
                                    const std::vector<BezierContour>& contours) {
  switch (paint.kind) {
    case Paint::Kind::None: return Fill::None();
    case Paint::Kind::Color: return Fill::Solid(WithAlpha(paint.color, opacity));
    case Paint::Kind::CurrentColor: return Fill::Solid(WithAlpha(style.color, opacity));
    case Paint::Kind::Url: break;
  }
  auto it = elementsById.find(paint.url);
  if (it != elementsById.end()) {
    std::string_view n = LocalName(it->second.name());
    if (n == "linearGradient" || n == "radialGradient") {
      Fill fill;
      ResolveGradient(it->second, style, opacity, contours, fill);
      return fill;
    }
    Warn(std::string(n) + " paint servers are not supported; the fallback colour is used");
  } else {
    Warn("paint reference #" + paint.url + " is missing");
  }
  Paint fallback;
  fallback.kind = paint.fallbackKind;
  fallback.color = paint.fallback;
  // A fallback is not followed as another reference, so this recursion goes at most one level
  // deep.
  return fallback.kind == Paint::Kind::Url ? Fill::None() : ResolveFill(fallback, style, opacity, contours);
}

}  // namespace engine::vector::detail
