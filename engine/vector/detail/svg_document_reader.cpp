#include "engine/vector/detail/svg_document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/vector/detail/svg_color.h"
#include "engine/vector/detail/svg_path_data.h"
#include "engine/vector/detail/svg_transform.h"

namespace engine::vector::detail {
namespace {

// Limits that keep hostile documents (deep nesting, use bombs) bounded.
constexpr int kMaxDepth = 256;
constexpr size_t kMaxNodes = 400000;
constexpr size_t kMaxSegments = 4000000;
constexpr int kMaxUseDepth = 16;
// About a second of clip work; past it, further clips are not applied.
constexpr size_t kMaxClipWork = 300000000;

std::string_view LocalName(const char* name) {
  std::string_view n(name);
  if (n.substr(0, 4) == "svg:") n.remove_prefix(4);
  return n;
}

// Elements that never make a node of their own.
bool IsNonRendering(std::string_view tag) {
  static const char* kNames[] = {"defs", "style", "title", "desc", "metadata", "linearGradient", "radialGradient",
                                 "symbol", "clipPath", "mask", "pattern", "filter", "marker", "script", "stop",
                                 "font", "font-face", "cursor", "view", "animate", "set"};
  for (const char* n : kNames)
    if (tag == n) return true;
  return false;
}

bool IsShapeTag(std::string_view tag) {
  return tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
         tag == "polyline" || tag == "polygon";
}

const char* Href(const pugi::xml_node& e) {
  const char* h = e.attribute("href").value();
  if (!*h) h = e.attribute("xlink:href").value();
  return h;
}

std::string_view FragmentId(std::string_view ref) {
  ref = Trim(ref);
  if (ref.empty() || ref.front() != '#') return {};
  return ref.substr(1);
}

std::optional<Paint> ParsePaint(std::string_view value) {
  value = Trim(value);
  Paint p;
  if (value == "none") return p;
  if (value == "currentColor" || value == "currentcolor") {
    p.kind = Paint::Kind::CurrentColor;
    return p;
  }
  if (value.substr(0, 4) == "url(") {
    size_t close = value.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view ref = Trim(value.substr(4, close - 4));
    if (ref.size() >= 2 && (ref.front() == '\'' || ref.front() == '"')) ref = ref.substr(1, ref.size() - 2);
    p.kind = Paint::Kind::Url;
    p.url = std::string(FragmentId(ref));
    std::string_view rest = Trim(value.substr(close + 1));
    if (!rest.empty()) {
      if (rest == "none") {
        p.fallbackKind = Paint::Kind::None;
      } else if (rest == "currentColor") {
        p.fallbackKind = Paint::Kind::CurrentColor;
      } else if (auto c = ParseSvgColor(rest)) {
        p.fallbackKind = Paint::Kind::Color;
        p.fallback = *c;
      }
    }
    return p;
  }
  auto c = ParseSvgColor(value);
  if (!c) return std::nullopt;
  p.kind = Paint::Kind::Color;
  p.color = *c;
  return p;
}

std::optional<float> Opacity(std::string_view value) {
  auto v = ParseFraction(value);
  if (!v) return std::nullopt;
  return std::clamp(*v, 0.0f, 1.0f);
}

Color WithAlpha(Color c, float factor) {
  c.a *= factor;
  return c;
}

// Exact bounds of cubic contours (curve extrema, not the control polygon).
bool ContourBounds(const std::vector<BezierContour>& contours, Vector2& lo, Vector2& hi) {
  bool any = false;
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
        double a = -v(s.p0) + 3 * v(s.p1) - 3 * v(s.p2) + v(s.p3);
        double b = 2 * (v(s.p0) - 2 * v(s.p1) + v(s.p2));
        double cc = v(s.p1) - v(s.p0);
        double roots[2];
        int n = 0;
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
        for (int i = 0; i < n; ++i)
          if (roots[i] > 0 && roots[i] < 1) add(s.Evaluate(float(roots[i])));
      }
    }
  }
  return any;
}

}  // namespace

void SvgDocumentReader::Warn(const std::string& text) {
  if (warningSet.insert(text).second) result->warnings.push_back(text);
}

float SvgDocumentReader::Length(const pugi::xml_node& e, const char* name, LengthAxis axis, float fallback) {
  pugi::xml_attribute a = e.attribute(name);
  if (!a) return fallback;
  auto v = ParseLength(a.value(), axis, viewport);
  if (!v) {
    Warn(std::string("bad length in attribute ") + name + ": \"" + a.value() + "\"");
    return fallback;
  }
  return *v;
}

void SvgDocumentReader::ApplyProperty(ComputedStyle& s, std::string_view name, std::string_view value,
                                      const ComputedStyle& parent) {
  value = Trim(value);
  bool inherit = value == "inherit";
  if (name == "fill") {
    if (inherit) s.fill = parent.fill;
    else if (auto p = ParsePaint(value)) s.fill = *p;
  } else if (name == "stroke") {
    if (inherit) s.stroke = parent.stroke;
    else if (auto p = ParsePaint(value)) s.stroke = *p;
  } else if (name == "fill-opacity") {
    if (inherit) s.fillOpacity = parent.fillOpacity;
    else if (auto v = Opacity(value)) s.fillOpacity = *v;
  } else if (name == "stroke-opacity") {
    if (inherit) s.strokeOpacity = parent.strokeOpacity;
    else if (auto v = Opacity(value)) s.strokeOpacity = *v;
  } else if (name == "opacity") {
    if (auto v = Opacity(value)) s.groupOpacity = parent.groupOpacity * *v;
  } else if (name == "fill-rule") {
    if (inherit) s.fillRule = parent.fillRule;
    else if (value == "evenodd") s.fillRule = FillRule::EvenOdd;
    else if (value == "nonzero") s.fillRule = FillRule::NonZero;
  } else if (name == "stroke-width") {
    if (inherit) s.strokeWidth = parent.strokeWidth;
    else if (auto v = ParseLength(value, LengthAxis::Diagonal, viewport); v && *v >= 0) s.strokeWidth = *v;
  } else if (name == "stroke-linejoin") {
    if (inherit) s.join = parent.join;
    else if (value == "miter" || value == "miter-clip" || value == "arcs") s.join = LineJoin::Miter;
    else if (value == "round") s.join = LineJoin::Round;
    else if (value == "bevel") s.join = LineJoin::Bevel;
  } else if (name == "stroke-linecap") {
    if (inherit) s.cap = parent.cap;
    else if (value == "butt") s.cap = LineCap::Butt;
    else if (value == "round") s.cap = LineCap::Round;
    else if (value == "square") s.cap = LineCap::Square;
  } else if (name == "stroke-miterlimit") {
    if (inherit) s.miterLimit = parent.miterLimit;
    else if (auto v = ParseNumber(value); v && *v >= 1) s.miterLimit = *v;
  } else if (name == "color") {
    if (inherit) s.color = parent.color;
    else if (auto c = ParseSvgColor(value)) s.color = *c;
  } else if (name == "display") {
    s.displayNone = value == "none";
  } else if (name == "clip-path") {
    if (inherit) {
      s.clipPath = parent.clipPath;
    } else if (value == "none") {
      s.clipPath.clear();
    } else if (auto p = ParsePaint(value); p && p->kind == Paint::Kind::Url && !p->url.empty()) {
      s.clipPath = p->url;
    } else {
      Warn("clip-path \"" + std::string(value) + "\" is not a url(#id) reference and is not applied");
    }
  } else if (name == "clip-rule") {
    if (inherit) s.clipRule = parent.clipRule;
    else if (value == "evenodd") s.clipRule = FillRule::EvenOdd;
    else if (value == "nonzero") s.clipRule = FillRule::NonZero;
  } else if (name == "mask" || name == "filter") {
    if (value != "none") Warn(std::string(name) + " is not applied");
  } else if (name == "marker-start" || name == "marker-mid" || name == "marker-end" || name == "marker") {
    if (value != "none") Warn("markers are not drawn");
  }
}

ComputedStyle SvgDocumentReader::ComputeStyle(const pugi::xml_node& e, const ComputedStyle& parent) {
  ComputedStyle s = parent;
  s.displayNone = false;
  s.clipPath.clear();
  // Presentation attributes first, then style sheet rules, then the style attribute;
  // !important declarations last in the same order.
  const char* styleAttribute = nullptr;
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n = a.name();
    if (n == "style") styleAttribute = a.value();
    else if (n != "class" && n != "id" && n != "transform") ApplyProperty(s, n, a.value(), parent);
  }
  std::vector<const StyleDeclaration*> important;
  if (!sheet.Empty()) {
    for (const StyleDeclaration* d : sheet.Match(path)) {
      if (d->important) important.push_back(d);
      else ApplyProperty(s, d->property, d->value, parent);
    }
  }
  std::vector<StyleDeclaration> inlineDeclarations;
  if (styleAttribute) {
    inlineDeclarations = ParseDeclarations(styleAttribute);
    for (const auto& d : inlineDeclarations) {
      if (d.important) important.push_back(&d);
      else ApplyProperty(s, d.property, d.value, parent);
    }
  }
  for (const StyleDeclaration* d : important) ApplyProperty(s, d->property, d->value, parent);
  return s;
}

std::vector<GradientStop> SvgDocumentReader::ReadStops(const pugi::xml_node& gradient, float opacity) {
  std::vector<GradientStop> stops;
  for (pugi::xml_node stop = gradient.first_child(); stop; stop = stop.next_sibling()) {
    if (stop.type() != pugi::node_element || LocalName(stop.name()) != "stop") continue;
    Color color(0, 0, 0, 1);
    float stopOpacity = 1;
    std::string_view classes = stop.attribute("class").value();
    auto apply = [&](std::string_view n, std::string_view v) {
      v = Trim(v);
      if (n == "stop-color") {
        if (v == "currentColor") color = Color(0, 0, 0, 1);
        else if (auto c = ParseSvgColor(v)) color = *c;
      } else if (n == "stop-opacity") {
        if (auto o = Opacity(v)) stopOpacity = *o;
      }
    };
    apply("stop-color", stop.attribute("stop-color").value());
    apply("stop-opacity", stop.attribute("stop-opacity").value());
    if (!sheet.Empty()) {
      std::vector<StyleElement> stopPath{{"stop", stop.attribute("id").value(), classes}};
      for (const StyleDeclaration* d : sheet.Match(stopPath)) apply(d->property, d->value);
    }
    for (const auto& d : ParseDeclarations(stop.attribute("style").value())) apply(d.property, d.value);
    float offset = 0;
    if (auto o = ParseFraction(stop.attribute("offset").value())) offset = std::clamp(*o, 0.0f, 1.0f);
    if (!stops.empty()) offset = std::max(offset, stops.back().offset);
    color.a *= stopOpacity * opacity;
    stops.push_back({color, offset});
  }
  return stops;
}

bool SvgDocumentReader::ResolveGradient(const pugi::xml_node& gradient, const ComputedStyle& style, float opacity,
                                        const std::vector<BezierContour>& contours, Fill& fill) {
  (void)style;
  std::string_view kind = LocalName(gradient.name());
  bool radial = kind == "radialGradient";
  // Attributes and stops may come from the gradients this one references.
  std::vector<pugi::xml_node> chain{gradient};
  for (int i = 0; i < 16; ++i) {
    auto it = elementsById.find(std::string(FragmentId(Href(chain.back()))));
    if (it == elementsById.end()) break;
    std::string_view n = LocalName(it->second.name());
    if (n != "linearGradient" && n != "radialGradient") break;
    if (std::find(chain.begin(), chain.end(), it->second) != chain.end()) break;
    chain.push_back(it->second);
  }
  auto attr = [&](const char* name) -> const char* {
    for (const auto& g : chain)
      if (pugi::xml_attribute a = g.attribute(name)) return a.value();
    return nullptr;
  };
  std::vector<GradientStop> stops;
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
  auto coord = [&](const char* name, LengthAxis axis, const char* fallback) {
    const char* v = attr(name);
    if (!v) v = fallback;
    if (!userSpace) return ParseFraction(v).value_or(0.0f);
    return ParseLength(v, axis, viewport).value_or(0.0f);
  };
  Matrix2D gradientTransform;
  if (const char* t = attr("gradientTransform")) gradientTransform = ParseTransform(t).value_or(Matrix2D{});
  fill.stops = std::move(stops);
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
    fill.focus = {fx ? coord("fx", LengthAxis::X, "50%") : fill.center.x,
                  fy ? coord("fy", LengthAxis::Y, "50%") : fill.center.y};
    if (fill.radius <= 0) fill = Fill::Solid(fill.stops.back().color);
  } else {
    fill.kind = FillKind::LinearGradient;
    fill.start = {coord("x1", LengthAxis::X, "0%"), coord("y1", LengthAxis::Y, "0%")};
    fill.end = {coord("x2", LengthAxis::X, "100%"), coord("y2", LengthAxis::Y, "0%")};
  }
  return true;
}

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
  return fallback.kind == Paint::Kind::Url ? Fill::None() : ResolveFill(fallback, style, opacity, contours);
}

bool SvgDocumentReader::BuildShape(const pugi::xml_node& e, std::string_view tag, const ComputedStyle& style,
                                   Shape& shape) {
  std::vector<BezierContour> contours;
  if (tag == "path") {
    PathDataResult r = ParsePathData(e.attribute("d").value());
    if (!r.error.empty()) Warn("path data: " + r.error);
    contours = std::move(r.contours);
  } else if (tag == "rect") {
    float w = Length(e, "width", LengthAxis::X, 0), h = Length(e, "height", LengthAxis::Y, 0);
    if (w > 0 && h > 0) {
      bool hasRx = e.attribute("rx"), hasRy = e.attribute("ry");
      float rx = Length(e, "rx", LengthAxis::X, 0), ry = Length(e, "ry", LengthAxis::Y, 0);
      if (hasRx && !hasRy) ry = rx;
      if (hasRy && !hasRx) rx = ry;
      rx = std::clamp(rx, 0.0f, w / 2);
      ry = std::clamp(ry, 0.0f, h / 2);
      contours.push_back(
          RectangleContour(Length(e, "x", LengthAxis::X, 0), Length(e, "y", LengthAxis::Y, 0), w, h, rx, ry));
    }
  } else if (tag == "circle" || tag == "ellipse") {
    float rx, ry;
    if (tag == "circle") {
      rx = ry = Length(e, "r", LengthAxis::Diagonal, 0);
    } else {
      rx = Length(e, "rx", LengthAxis::X, -1);
      ry = Length(e, "ry", LengthAxis::Y, -1);
      if (rx < 0) rx = ry;  // "auto" (or absent) takes the other radius
      if (ry < 0) ry = rx;
    }
    if (rx > 0 && ry > 0)
      contours.push_back(EllipseContour(Length(e, "cx", LengthAxis::X, 0), Length(e, "cy", LengthAxis::Y, 0), rx, ry));
  } else if (tag == "line") {
    BezierContour c;
    c.segments.push_back(BezierSegment::Line({Length(e, "x1", LengthAxis::X, 0), Length(e, "y1", LengthAxis::Y, 0)},
                                             {Length(e, "x2", LengthAxis::X, 0), Length(e, "y2", LengthAxis::Y, 0)}));
    contours.push_back(std::move(c));
  } else {
    std::vector<float> points = ParseNumberList(e.attribute("points").value());
    if (points.size() % 2) points.pop_back();
    if (points.size() >= 4) contours.push_back(PolylineContour(points, tag == "polygon"));
  }
  size_t segments = 0;
  for (const auto& c : contours) segments += c.segments.size();
  if (segments == 0) return false;
  segmentCount += segments;
  float opacity = style.groupOpacity;
  shape.fill = ResolveFill(style.fill, style, style.fillOpacity * opacity, contours);
  shape.fillRule = style.fillRule;
  if (style.stroke.kind != Paint::Kind::None && style.strokeWidth > 0) {
    Fill strokePaint = ResolveFill(style.stroke, style, style.strokeOpacity * opacity, contours);
    if (strokePaint.kind != FillKind::None) {
      Stroke stroke;
      if (strokePaint.kind == FillKind::Solid) {
        stroke.color = strokePaint.color;
      } else {
        Warn("gradient strokes are drawn in the mean colour of their stops");
        Color sum(0, 0, 0, 0);
        for (const auto& s : strokePaint.stops) sum = sum + s.color;
        stroke.color = sum * (1.0f / float(strokePaint.stops.size()));
      }
      stroke.halfThickness = style.strokeWidth * 0.5f;
      stroke.join = style.join;
      stroke.cap = style.cap;
      stroke.miterLimit = style.miterLimit;
      shape.pathProps.stroke = stroke;
    }
  }
  shape.contours = std::move(contours);
  return true;
}

Matrix2D SvgDocumentReader::ViewBoxTransform(const pugi::xml_node& e, float width, float height) {
  std::vector<float> vb = ParseNumberList(e.attribute("viewBox").value());
  if (vb.size() != 4 || vb[2] <= 0 || vb[3] <= 0 || width <= 0 || height <= 0) return Matrix2D{};
  std::string_view par = Trim(e.attribute("preserveAspectRatio").value());
  float sx = width / vb[2], sy = height / vb[3];
  if (par.substr(0, 4) == "none") return Matrix2D{sx, 0, 0, sy, -vb[0] * sx, -vb[1] * sy};
  bool slice = par.find("slice") != std::string_view::npos;
  float s = slice ? std::max(sx, sy) : std::min(sx, sy);
  float ax = 0.5f, ay = 0.5f;
  if (par.find("xMin") != std::string_view::npos) ax = 0;
  if (par.find("xMax") != std::string_view::npos) ax = 1;
  if (par.find("YMin") != std::string_view::npos) ay = 0;
  if (par.find("YMax") != std::string_view::npos) ay = 1;
  float tx = (width - vb[2] * s) * ax - vb[0] * s, ty = (height - vb[3] * s) * ay - vb[1] * s;
  return Matrix2D{s, 0, 0, s, tx, ty};
}

namespace {

// Bounds of the fill geometry of a subtree, in the space `m` maps its shapes into.
void SubtreeBounds(const SceneNode& node, const Matrix2D& m, bool& any, Vector2& lo, Vector2& hi) {
  for (const Shape& shape : node.shapes) {
    std::vector<BezierContour> placed = shape.contours;
    for (auto& c : placed)
      for (auto& s : c.segments)
        for (Vector2* p : {&s.p0, &s.p1, &s.p2, &s.p3}) *p = m.MultiplyPoint(*p);
    Vector2 a, b;
    if (!ContourBounds(placed, a, b)) continue;
    lo = any ? Vector2{std::min(lo.x, a.x), std::min(lo.y, a.y)} : a;
    hi = any ? Vector2{std::max(hi.x, b.x), std::max(hi.y, b.y)} : b;
    any = true;
  }
  for (const auto& child : node.children) SubtreeBounds(*child, m * child->transform, any, lo, hi);
}

// A transform that flattens the plane leaves nothing visible to clip.
bool Invertible(const Matrix2D& m) {
  double scale = double(m.m00) * m.m00 + double(m.m01) * m.m01 + double(m.m10) * m.m10 + double(m.m11) * m.m11;
  return std::fabs(double(m.Determinant())) > 1e-12 * scale && std::fabs(m.Determinant()) >= 1e-20f;
}

}  // namespace

std::optional<ClipRegion> SvgDocumentReader::ClipRegionFor(const std::string& id, bool hasBounds, Vector2 lo,
                                                           Vector2 hi, int depth) {
  auto it = elementsById.find(id);
  if (it == elementsById.end() || LocalName(it->second.name()) != "clipPath") {
    Warn("clip-path refers to #" + id + ", which is not a clipPath; it is not applied");
    return std::nullopt;
  }
  if (clipStack.count(id) || depth > kMaxUseDepth) {
    Warn("clip paths refer back to themselves; the loop is cut");
    return std::nullopt;
  }
  if (clipWork > kMaxClipWork) {
    Warn("the document's clip paths are too costly; the rest of them are not applied");
    return std::nullopt;
  }
  pugi::xml_node clipPath = it->second;
  clipStack.insert(id);
  // Styles inside the clipPath cascade from its own ancestors, not from the clipped element.
  std::vector<StyleElement> savedPath = std::move(path);
  path.clear();
  std::vector<pugi::xml_node> chain;
  for (pugi::xml_node n = clipPath; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  ComputedStyle clipStyle;
  for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
    path.push_back({LocalName(n->name()), n->attribute("id").value(), n->attribute("class").value()});
    clipStyle = ComputeStyle(*n, clipStyle);
  }
  Matrix2D base = ParseTransform(clipPath.attribute("transform").value()).value_or(Matrix2D{});
  bool boxUnits = std::strcmp(clipPath.attribute("clipPathUnits").value(), "objectBoundingBox") == 0;
  bool usable = true;
  if (boxUnits) {
    usable = hasBounds && hi.x - lo.x > 0 && hi.y - lo.y > 0;
    base = Matrix2D{hi.x - lo.x, 0, 0, hi.y - lo.y, lo.x, lo.y} * base;
  }
  std::vector<ClipRegion> parts;
  for (pugi::xml_node child = clipPath.first_child(); child && usable; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view tag = LocalName(child.name());
    size_t pathSize = path.size();
    path.push_back({tag, child.attribute("id").value(), child.attribute("class").value()});
    ComputedStyle style = ComputeStyle(child, clipStyle);
    std::string childClip = style.clipPath;
    Matrix2D m = ParseTransform(child.attribute("transform").value()).value_or(Matrix2D{});
    pugi::xml_node shapeElement = child;
    if (tag == "use") {
      // A clipPath may use shapes directly (not groups).
      auto target = elementsById.find(std::string(FragmentId(Href(child))));
      shapeElement = target == elementsById.end() ? pugi::xml_node() : target->second;
      if (shapeElement && IsShapeTag(LocalName(shapeElement.name())) && !style.displayNone) {
        m = m * Matrix2D::Translate({Length(child, "x", LengthAxis::X, 0), Length(child, "y", LengthAxis::Y, 0)}) *
            ParseTransform(shapeElement.attribute("transform").value()).value_or(Matrix2D{});
        path.push_back({LocalName(shapeElement.name()), shapeElement.attribute("id").value(),
                        shapeElement.attribute("class").value()});
        style = ComputeStyle(shapeElement, style);
      } else {
        shapeElement = pugi::xml_node();
      }
    } else if (!IsShapeTag(tag)) {
      if (tag == "text") Warn("text in clip paths is not applied");
      shapeElement = pugi::xml_node();
    }
    Shape shape;
    if (shapeElement && !style.displayNone &&
        BuildShape(shapeElement, LocalName(shapeElement.name()), style, shape)) {
      for (const auto& c : shape.contours) clipWork += c.segments.size();
      ClipRegion part = PolygonClipper::FromContours(shape.contours, base * m, style.clipRule);
      if (!childClip.empty()) {
        Vector2 a, b;
        bool box = ContourBounds(shape.contours, a, b);
        if (auto own = ClipRegionFor(childClip, box, a, b, depth + 1))
          part = PolygonClipper::Intersect(part, own->Transformed(base * m));
      }
      if (!part.Empty()) parts.push_back(std::move(part));
    }
    path.resize(pathSize);
  }
  // An empty clipPath lets nothing through.
  ClipRegion region = parts.empty() ? ClipRegion{} : PolygonClipper::Union(parts);
  if (!clipStyle.clipPath.empty() && !region.Empty()) {
    if (auto outer = ClipRegionFor(clipStyle.clipPath, hasBounds, lo, hi, depth + 1))
      region = PolygonClipper::Intersect(region, *outer);
  }
  path = std::move(savedPath);
  clipStack.erase(id);
  return region;
}

void SvgDocumentReader::ApplyClip(SceneNode& node, const std::string& id) {
  bool any = false;
  Vector2 lo{0, 0}, hi{0, 0};
  SubtreeBounds(node, Matrix2D{}, any, lo, hi);
  if (auto region = ClipRegionFor(id, any, lo, hi, 0)) ClipSubtree(node, *region, Matrix2D{});
}

void SvgDocumentReader::ClipSubtree(SceneNode& node, const ClipRegion& region, const Matrix2D& toRegion) {
  if (!node.shapes.empty()) {
    size_t points = 0;
    for (const auto& ring : region.rings) points += ring.size();
    clipWork += points * node.shapes.size();
    std::vector<Shape> kept;
    if (clipWork > kMaxClipWork) {
      Warn("the document's clip paths are too costly; the rest of them are not applied");
      kept = std::move(node.shapes);
    } else if (Invertible(toRegion)) {
      ClipRegion local = region.Transformed(toRegion.Inverse());
      for (Shape& shape : node.shapes) {
        std::vector<Shape> strokes;
        ClipOutcome outcome = PolygonClipper::ClipShape(shape, local, strokes);
        if (outcome == ClipOutcome::Changed)
          for (const auto& c : shape.contours) segmentCount += c.segments.size();
        if (outcome != ClipOutcome::Removed) kept.push_back(std::move(shape));
        for (Shape& s : strokes) {
          for (const auto& c : s.contours) segmentCount += c.segments.size();
          kept.push_back(std::move(s));
        }
      }
    }
    node.shapes = std::move(kept);
  }
  for (auto& child : node.children) ClipSubtree(*child, region, toRegion * child->transform);
}

std::unique_ptr<SceneNode> SvgDocumentReader::ReadChildren(const pugi::xml_node& element, const ComputedStyle& style,
                                                           int depth, std::unique_ptr<SceneNode> node, bool firstOnly) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (firstOnly && (child.attribute("requiredExtensions") || child.attribute("systemLanguage"))) continue;
    if (auto c = ReadElement(child, style, depth + 1)) {
      node->children.push_back(std::move(c));
      if (firstOnly) break;
    }
  }
  return node;
}

std::unique_ptr<SceneNode> SvgDocumentReader::ReadUse(const pugi::xml_node& e, const ComputedStyle& style, int depth) {
  auto node = std::make_unique<SceneNode>();
  Matrix2D own = ParseTransform(e.attribute("transform").value()).value_or(Matrix2D{});
  node->transform = own * Matrix2D::Translate({Length(e, "x", LengthAxis::X, 0), Length(e, "y", LengthAxis::Y, 0)});
  auto it = elementsById.find(std::string(FragmentId(Href(e))));
  if (it == elementsById.end()) {
    Warn(std::string("use refers to a missing element ") + Href(e));
    return node;
  }
  pugi::xml_node target = it->second;
  const void* key = target.internal_object();
  if (useStack.count(key) || useDepth >= kMaxUseDepth) {
    Warn("use references loop back on themselves; the loop is cut");
    return node;
  }
  useStack.insert(key);
  ++useDepth;
  std::string_view tag = LocalName(target.name());
  if (tag == "symbol" || tag == "svg") {
    // A symbol draws like a nested svg sized by the use element.
    path.push_back({tag, target.attribute("id").value(), target.attribute("class").value()});
    ComputedStyle symbolStyle = ComputeStyle(target, style);
    float w = Length(e, "width", LengthAxis::X, Length(target, "width", LengthAxis::X, viewport.width));
    float h = Length(e, "height", LengthAxis::Y, Length(target, "height", LengthAxis::Y, viewport.height));
    auto inner = std::make_unique<SceneNode>();
    inner->transform = ViewBoxTransform(target, w, h);
    if (tag == "svg")
      inner->transform =
          Matrix2D::Translate({Length(target, "x", LengthAxis::X, 0), Length(target, "y", LengthAxis::Y, 0)}) *
          inner->transform;
    if (!symbolStyle.displayNone) node->children.push_back(ReadChildren(target, symbolStyle, depth + 1, std::move(inner), false));
    path.pop_back();
  } else if (auto child = ReadElement(target, style, depth + 1)) {
    node->children.push_back(std::move(child));
  }
  --useDepth;
  useStack.erase(key);
  return node;
}

std::unique_ptr<SceneNode> SvgDocumentReader::ReadElement(const pugi::xml_node& e, const ComputedStyle& parent,
                                                          int depth) {
  std::string_view tag = LocalName(e.name());
  if (tag.find(':') != std::string_view::npos || IsNonRendering(tag)) return nullptr;
  bool known = tag == "svg" || tag == "g" || tag == "a" || tag == "use" || tag == "switch" || tag == "image" ||
               IsShapeTag(tag);
  if (!known) {
    Warn("element <" + std::string(tag) + "> is not supported and was skipped");
    return nullptr;
  }
  if (depth > kMaxDepth) {
    Warn("elements nested deeper than 256 levels were skipped");
    return nullptr;
  }
  if (nodeCount >= kMaxNodes || segmentCount >= kMaxSegments) {
    if (!budgetWarned) Warn("the document is too large; the rest of it was skipped");
    budgetWarned = true;
    return nullptr;
  }
  path.push_back({tag, e.attribute("id").value(), e.attribute("class").value()});
  ComputedStyle style = ComputeStyle(e, parent);
  std::unique_ptr<SceneNode> node;
  if (!style.displayNone) {
    ++nodeCount;
    if (tag == "use") {
      node = ReadUse(e, style, depth);
    } else {
      node = std::make_unique<SceneNode>();
      if (pugi::xml_attribute t = e.attribute("transform")) {
        if (auto m = ParseTransform(t.value())) node->transform = *m;
        else Warn(std::string("bad transform \"") + t.value() + "\" was ignored");
      }
      if (tag == "svg") {
        Matrix2D placement = Matrix2D::Translate({Length(e, "x", LengthAxis::X, 0), Length(e, "y", LengthAxis::Y, 0)});
        node->transform = node->transform * placement *
                          ViewBoxTransform(e, Length(e, "width", LengthAxis::X, viewport.width),
                                           Length(e, "height", LengthAxis::Y, viewport.height));
        node = ReadChildren(e, style, depth, std::move(node), false);
      } else if (tag == "g" || tag == "a" || tag == "switch") {
        node = ReadChildren(e, style, depth, std::move(node), tag == "switch");
      } else if (IsShapeTag(tag)) {
        Shape shape;
        if (BuildShape(e, tag, style, shape)) node->shapes.push_back(std::move(shape));
      }
      // image: a node without shapes.
    }
    if (!style.clipPath.empty()) ApplyClip(*node, style.clipPath);
    const char* id = e.attribute("id").value();
    if (*id && useDepth == 0) info->nodeIDs.emplace(id, node.get());
  }
  path.pop_back();
  return node;
}

ParseResult SvgDocumentReader::Read(std::string_view text) {
  ParseResult out;
  result = &out;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    out.error = std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                std::to_string(parsed.offset);
    return out;
  }
  pugi::xml_node root = doc.document_element();
  if (!root || LocalName(root.name()) != "svg") {
    out.error = "the document's root element is not <svg>";
    return out;
  }
  // Ids and style sheets apply to the whole document whatever their position.
  for (pugi::xml_node n = root; n;) {
    if (n.type() == pugi::node_element) {
      const char* id = n.attribute("id").value();
      if (*id) elementsById.emplace(id, n);
      if (LocalName(n.name()) == "style") {
        for (pugi::xml_node t = n.first_child(); t; t = t.next_sibling())
          if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) sheet.Add(t.value());
      }
    }
    if (n.first_child()) {
      n = n.first_child();
    } else {
      while (n && !n.next_sibling() && n != root) n = n.parent();
      if (!n || n == root) break;
      n = n.next_sibling();
    }
  }
  SceneInfo sceneInfo;
  info = &sceneInfo;
  std::vector<float> vb = ParseNumberList(root.attribute("viewBox").value());
  bool hasViewBox = vb.size() == 4 && vb[2] > 0 && vb[3] > 0;
  viewport = hasViewBox ? ViewportSize{vb[2], vb[3]} : ViewportSize{100, 100};
  float width = Length(root, "width", LengthAxis::X, hasViewBox ? vb[2] : 0);
  float height = Length(root, "height", LengthAxis::Y, hasViewBox ? vb[3] : 0);
  sceneInfo.viewBox = hasViewBox ? Rect(vb[0], vb[1], vb[2], vb[3]) : Rect(0, 0, width, height);
  sceneInfo.viewportSize = {width, height};
  if (!hasViewBox && width > 0 && height > 0) viewport = {width, height};
  ComputedStyle initial;
  path.push_back({"svg", root.attribute("id").value(), root.attribute("class").value()});
  ComputedStyle rootStyle = ComputeStyle(root, initial);
  auto rootNode = std::make_unique<SceneNode>();
  if (!rootStyle.displayNone) rootNode = ReadChildren(root, rootStyle, 0, std::move(rootNode), false);
  if (!rootStyle.displayNone && !rootStyle.clipPath.empty()) ApplyClip(*rootNode, rootStyle.clipPath);
  path.pop_back();
  if (const char* id = root.attribute("id").value(); *id) sceneInfo.nodeIDs.emplace(id, rootNode.get());
  sceneInfo.scene.root = std::move(rootNode);
  out.scene = std::move(sceneInfo);
  return out;
}

}  // namespace engine::vector::detail
