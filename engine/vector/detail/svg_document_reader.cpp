/*
 * Turns SVG text into a tree of SceneNodes: Read first sweeps the parsed XML for ids and style
 * sheets, then starts a descent in which ReadElement and ReadChildren call each other and
 * BuildShape fills the leaves. The viewport and path members act as stacks: code that changes them
 * puts them back on the way out, because lengths and styles depend on their current value. The
 * result and info members point at locals of Read, so the other methods work only while it runs.
 * Bad content inside the drawing becomes a warning and the walk goes on, while an unusable
 * document sets the error and yields no scene.
 */
#include "engine/vector/detail/svg_document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/vector/detail/svg_color.h"
#include "engine/vector/detail/svg_entities.h"
#include "engine/vector/detail/svg_path_data.h"
#include "engine/vector/detail/svg_reader_common.h"
#include "engine/vector/detail/svg_transform.h"

// The walk over the document: elements, shapes, children and the view box. Style,
// paint, clipping and use expansion live in svg_reader_*.cpp.
namespace engine::vector::detail {
namespace {

// Elements that never make a node of their own.
bool IsNonRendering(std::string_view tag) {
  // ReadElement drops these without a warning, unlike unknown tags. Read's first sweep still
  // enters their ids in elementsById, so references to them can be found.
  static const char* kNames[] = {"defs", "style", "title", "desc", "metadata", "linearGradient", "radialGradient",
                                 "symbol", "clipPath", "mask", "pattern", "filter", "marker", "script", "stop",
                                 "font", "font-face", "cursor", "view", "animate", "set"};
  for (const char* n : kNames)
    if (tag == n) return true;
  return false;
}

}  // namespace

void SvgDocumentReader::Warn(const std::string& text) {
  // The set lets a repeated message through once, so a thousand equal faults give one warning, and
  // the list keeps the order of first occurrence.
  if (warningSet.insert(text).second) result->warnings.push_back(text);
}

// An absent attribute gives the fallback silently; one that does not parse gives it with a
// warning. The result depends on the current viewport and its font size, so both must be set for
// the element before this is called.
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

// Returns false, with shape untouched, when the geometry has no segments. Any tag not tested by
// name is read as a list of points, so callers must pass shape tags only.
bool SvgDocumentReader::BuildShape(const pugi::xml_node& e, std::string_view tag, const ComputedStyle& style,
                                   Shape& shape) {
  std::vector<BezierContour> contours;
  if (tag == "path") {
    PathDataResult r = ParsePathData(e.attribute("d").value());
    if (!r.error.empty()) Warn("path data: " + r.error);
    // Contours that come back along with an error are still drawn.
    contours = std::move(r.contours);
  } else if (tag == "rect") {
    float w = Length(e, "width", LengthAxis::X, 0), h = Length(e, "height", LengthAxis::Y, 0);
    if (w > 0 && h > 0) {
      bool hasRx = e.attribute("rx"), hasRy = e.attribute("ry");
      float rx = Length(e, "rx", LengthAxis::X, 0), ry = Length(e, "ry", LengthAxis::Y, 0);
      // The missing radius is copied before either is clamped, so each is limited by its own side:
      // a 10 x 30 rectangle with rx 8 alone ends with rx 5 and ry 8. The check for a positive size
      // above also keeps the clamp bounds in order.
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
      // -1 marks a radius that was not given, which keeps it apart from an explicit 0. With both
      // absent both stay -1, and the test below adds no contour.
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
    // An odd trailing coordinate is dropped, and fewer than two whole points make no contour.
    if (points.size() % 2) points.pop_back();
    if (points.size() >= 4) contours.push_back(PolylineContour(points, tag == "polygon"));
  }
  size_t segments = 0;
  for (const auto& c : contours) segments += c.segments.size();
  if (segments == 0) return false;
  segmentCount += segments;
  // groupOpacity already holds the product over the ancestors, so it is multiplied straight into
  // each paint: fill-opacity 0.5 under a group opacity of 0.5 gives 0.25.
  float opacity = style.groupOpacity;
  shape.fill = ResolveFill(style.fill, style, style.fillOpacity * opacity, contours);
  shape.fillRule = style.fillRule;
  if (style.stroke.kind != Paint::Kind::None && style.strokeWidth > 0) {
    Fill strokePaint = ResolveFill(style.stroke, style, style.strokeOpacity * opacity, contours);
    // A paint can be specified and still resolve to nothing, so the kind is tested again after
    // ResolveFill.
    if (strokePaint.kind != FillKind::None) {
      Stroke stroke;
      if (strokePaint.kind == FillKind::Solid) {
        stroke.color = strokePaint.color;
      } else {
        // A gradient stroke also carries a plain colour, the unweighted mean of its stops: opaque
        // red and opaque blue give (0.5, 0, 0.5, 1). The mean needs at least one stop, and has to
        // be taken before strokePaint is moved from.
        Color sum(0, 0, 0, 0);
        for (const auto& s : strokePaint.stops) sum = sum + s.color;
        stroke.color = sum * (1.0f / float(strokePaint.stops.size()));
        stroke.gradient = std::move(strokePaint);
      }
      stroke.halfThickness = style.strokeWidth * 0.5f;
      stroke.join = style.join;
      stroke.cap = style.cap;
      stroke.miterLimit = style.miterLimit;
      shape.pathProps.stroke = stroke;
    }
  }
  // Moved last, because both ResolveFill calls above read the contours.
  shape.contours = std::move(contours);
  return true;
}

// Maps view box coordinates to a width x height area, or gives the identity when the view box is
// malformed or a size is not positive. For "0 0 100 50" in 200 x 200 the scales are 2 and 4: the
// default takes 2 and centres with ty = (200 - 100) * 0.5 = 50, while "slice" takes 4 and gives tx
// = (200 - 400) * 0.5 = -100.
Matrix2D SvgDocumentReader::ViewBoxTransform(const pugi::xml_node& e, float width, float height) {
  std::vector<float> vb = ParseNumberList(e.attribute("viewBox").value());
  if (vb.size() != 4 || vb[2] <= 0 || vb[3] <= 0 || width <= 0 || height <= 0) return Matrix2D{};
  std::string_view par = Trim(e.attribute("preserveAspectRatio").value());
  float sx = width / vb[2], sy = height / vb[3];
  if (par.substr(0, 4) == "none") return Matrix2D{sx, 0, 0, sy, -vb[0] * sx, -vb[1] * sy};
  bool slice = par.find("slice") != std::string_view::npos;
  float s = slice ? std::max(sx, sy) : std::min(sx, sy);
  // The share of the leftover space put before the content: 0 for Min, 1 for Max, and 0.5 when
  // neither is named. With slice the leftover is negative, so the same formula chooses which side
  // overflows.
  float ax = 0.5f, ay = 0.5f;
  if (par.find("xMin") != std::string_view::npos) ax = 0;
  if (par.find("xMax") != std::string_view::npos) ax = 1;
  if (par.find("YMin") != std::string_view::npos) ay = 0;
  if (par.find("YMax") != std::string_view::npos) ay = 1;
  float tx = (width - vb[2] * s) * ax - vb[0] * s, ty = (height - vb[3] * s) * ay - vb[1] * s;
  return Matrix2D{s, 0, 0, s, tx, ty};
}

// Appends the children to node and hands it back. With firstOnly, used for switch, it stops at the
// first child that yields a node; one that yields none leaves the next to be tried.
std::unique_ptr<SceneNode> SvgDocumentReader::ReadChildren(const pugi::xml_node& element, const ComputedStyle& style,
                                                           int depth, std::unique_ptr<SceneNode> node, bool firstOnly) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // The conditions are not evaluated: a child of a switch that carries either attribute is
    // passed over, which favours the unconditional fallback.
    if (firstOnly && (child.attribute("requiredExtensions") || child.attribute("systemLanguage"))) continue;
    if (auto c = ReadElement(child, style, depth + 1)) {
      node->children.push_back(std::move(c));
      if (firstOnly) break;
    }
  }
  return node;
}

std::unique_ptr<SceneNode> SvgDocumentReader::ReadNestedViewport(const pugi::xml_node& e, const ComputedStyle& style,
                                                                int depth, std::unique_ptr<SceneNode> node,
                                                                const Matrix2D& fit, float width, float height) {
  // Percentages inside refer to this viewport: its view box, else its size.
  ViewportSize saved = viewport;
  // The swap happens here, after the caller has resolved the element's own x, y, width and height
  // against the outer viewport. The font size is carried over unchanged.
  std::vector<float> vb = ParseNumberList(e.attribute("viewBox").value());
  if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0) viewport = {vb[2], vb[3], viewport.fontSize};
  else if (width > 0 && height > 0) viewport = {width, height, viewport.fontSize};
  node = ReadChildren(e, style, depth, std::move(node), false);
  viewport = saved;
  if (!style.overflowVisible) ClipToViewport(*node, fit, width, height);
  return node;
}

// Returns null for whatever is skipped or has display none. The early returns all come before path
// is pushed, so each push is matched by the pop at the end.
std::unique_ptr<SceneNode> SvgDocumentReader::ReadElement(const pugi::xml_node& e, const ComputedStyle& parent,
                                                          int depth) {
  std::string_view tag = LocalName(e.name());
  // A tag that still has a colon after LocalName is ignored without a warning.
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
  // Tested before the element is read, so the last shape accepted may carry segmentCount past its
  // limit.
  if (nodeCount >= kMaxNodes || segmentCount >= kMaxSegments) {
    if (!budgetWarned) Warn("the document is too large; the rest of it was skipped");
    budgetWarned = true;
    return nullptr;
  }
  // The element must be on path before ComputeStyle runs, since path stands for the element
  // together with its ancestors.
  path.push_back(StyleOf(e));
  ComputedStyle style = ComputeStyle(e, parent);
  // Set before any Length call below, so that em units refer to this element's own font size; the
  // parent's value is put back on exit for the siblings.
  viewport.fontSize = style.fontSize;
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
        float width = Length(e, "width", LengthAxis::X, viewport.width);
        float height = Length(e, "height", LengthAxis::Y, viewport.height);
        Matrix2D fit = ViewBoxTransform(e, width, height);
        node->transform = node->transform * placement * fit;
        node = ReadNestedViewport(e, style, depth, std::move(node), fit, width, height);
      } else if (tag == "g" || tag == "a" || tag == "switch") {
        node = ReadChildren(e, style, depth, std::move(node), tag == "switch");
      } else if (IsShapeTag(tag)) {
        Shape shape;
        if (BuildShape(e, tag, style, shape)) node->shapes.push_back(std::move(shape));
      }
      // image: a node without shapes.
    }
    node->opacity = style.ownOpacity;
    if (!style.clipPath.empty()) ApplyClip(*node, style.clipPath);
    const char* id = e.attribute("id").value();
    // Only nodes read outside a use expansion are recorded, and the first of duplicate ids wins.
    // The raw pointer stays valid when the unique_ptr moves into the parent, because the node
    // itself does not move.
    if (*id && useDepth == 0) info->nodeIDs.emplace(id, node.get());
  }
  path.pop_back();
  viewport.fontSize = parent.fontSize;
  return node;
}

ParseResult SvgDocumentReader::Read(std::string_view text) {
  ParseResult out;
  result = &out;
  std::string expanded;
  // After expansion, text is a view into the local string, which therefore has to outlive the
  // parsing. Parse error offsets then count in the expanded text, not in the input.
  switch (ExpandInternalEntities(text, expanded)) {
    case EntityExpansion::None: break;
    case EntityExpansion::Expanded: text = expanded; break;
    case EntityExpansion::TooLarge:
      out.error = "the document's entities expand past " + std::to_string(kMaxEntityExpansion >> 20) +
                  " MB or nest deeper than " + std::to_string(kMaxEntityDepth) + " levels";
      return out;
  }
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
      // The first element with a given id wins, as emplace leaves an existing entry alone.
      if (*id) elementsById.emplace(id, n);
      if (LocalName(n.name()) == "style") {
        for (pugi::xml_node t = n.first_child(); t; t = t.next_sibling())
          if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) sheet.Add(t.value());
      }
    }
    // Goes to the first child, else climbs to the nearest ancestor with a next sibling, and ends
    // on returning to the root. Being a loop, it uses no call stack however deep the document is.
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
  // Root percentages need a reference before the root's size is known: the view box, else 100 x
  // 100, so a width of 50% without a view box comes to 50.
  viewport = hasViewBox ? ViewportSize{vb[2], vb[3]} : ViewportSize{100, 100};
  float width = Length(root, "width", LengthAxis::X, hasViewBox ? vb[2] : 0);
  float height = Length(root, "height", LengthAxis::Y, hasViewBox ? vb[3] : 0);
  sceneInfo.viewBox = hasViewBox ? Rect(vb[0], vb[1], vb[2], vb[3]) : Rect(0, 0, width, height);
  sceneInfo.viewportSize = {width, height};
  // The fit is reported beside the scene, not multiplied into the root node, so node coordinates
  // stay in view box units. A nested svg does put its fit into its node.
  if (hasViewBox) sceneInfo.viewBoxTransform = ViewBoxTransform(root, width, height);
  // Only now, with the root's size resolved, can it become the reference for percentages in the
  // content.
  if (!hasViewBox && width > 0 && height > 0) viewport = {width, height};
  ComputedStyle initial;
  path.push_back(StyleOf(root));
  ComputedStyle rootStyle = ComputeStyle(root, initial);
  // Created even under display none, so a successful parse always has a root node, if an empty
  // one.
  auto rootNode = std::make_unique<SceneNode>();
  if (!rootStyle.displayNone) rootNode = ReadChildren(root, rootStyle, 0, std::move(rootNode), false);
  rootNode->opacity = rootStyle.ownOpacity;
  if (!rootStyle.displayNone && !rootStyle.clipPath.empty()) ApplyClip(*rootNode, rootStyle.clipPath);
  path.pop_back();
  if (const char* id = root.attribute("id").value(); *id) sceneInfo.nodeIDs.emplace(id, rootNode.get());
  sceneInfo.scene.root = std::move(rootNode);
  out.scene = std::move(sceneInfo);
  return out;
}

}  // namespace engine::vector::detail
