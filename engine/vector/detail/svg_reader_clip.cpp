// The document reader's clipping: clipPath regions and cutting subtrees by them.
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

// Bounds of the fill geometry of a subtree, in the space `m` maps its shapes into.
void SubtreeBounds(const SceneNode& node, const Matrix2D& m, bool& any, Vector2& lo, Vector2& hi) {
  for (const Shape& shape : node.shapes) {
    // The curves are transformed before they are measured, because the box of a rotated curve can
    // be tighter than the rotated box of the curve.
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
  // Child transforms are multiplied in but the starting node's own is not, so with an identity `m`
  // the bounds are in that node's local space.
  for (const auto& child : node.children) SubtreeBounds(*child, m * child->transform, any, lo, hi);
}

// A transform that flattens the plane leaves nothing visible to clip.
bool Invertible(const Matrix2D& m) {
  // The first test is relative to the matrix's size, so a uniform scale of 0.001 passes (1e-6
  // against 2e-18) while a scale of 1 by 1e-13 fails. The second sets an absolute floor, and a NaN
  // fails both.
  double scale = double(m.m00) * m.m00 + double(m.m01) * m.m01 + double(m.m10) * m.m10 + double(m.m11) * m.m11;
  return std::fabs(double(m.Determinant())) > 1e-12 * scale && std::fabs(m.Determinant()) >= 1e-20f;
}

}  // namespace

// Builds the region in the space of the clipped element: the union of the clipPath's shapes, cut
// by the clipPath's own clip. No value means "do not clip", whereas an empty region means "nothing
// shows", so callers must keep the two apart. The bounds matter for objectBoundingBox units, here
// and in the clipPath's own clip.
std::optional<ClipRegion> SvgDocumentReader::ClipRegionFor(const std::string& id, bool hasBounds, Vector2 lo,
                                                           Vector2 hi, int depth) {
  auto it = elementsById.find(id);
  if (it == elementsById.end() || LocalName(it->second.name()) != "clipPath") {
    Warn("clip-path refers to #" + id + ", which is not a clipPath; it is not applied");
    return std::nullopt;
  }
  // clipStack holds the ids being resolved right now, which catches a loop such as a to b to a;
  // the depth limit also ends long chains that repeat no id.
  if (clipStack.count(id) || depth > kMaxUseDepth) {
    Warn("clip paths refer back to themselves; the loop is cut");
    return std::nullopt;
  }
  if (clipWork > kMaxClipWork) {
    Warn("the document's clip paths are too costly; the rest of them are not applied");
    return std::nullopt;
  }
  pugi::xml_node clipPath = it->second;
  // From here to the end there is no early return, because the id must be erased and `path`
  // restored before leaving.
  clipStack.insert(id);
  // Styles inside the clipPath cascade from its own ancestors, not from the clipped element.
  std::vector<StyleElement> savedPath = std::move(path);
  path.clear();
  std::vector<pugi::xml_node> chain;
  for (pugi::xml_node n = clipPath; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  ComputedStyle clipStyle;
  // Root first, since ComputeStyle needs the parent's finished style and a `path` that already
  // ends with the element itself.
  for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
    path.push_back(StyleOf(*n));
    clipStyle = ComputeStyle(*n, clipStyle);
  }
  Matrix2D base = ParseTransform(clipPath.attribute("transform").value()).value_or(Matrix2D{});
  bool boxUnits = std::strcmp(clipPath.attribute("clipPathUnits").value(), "objectBoundingBox") == 0;
  bool usable = true;
  if (boxUnits) {
    // A missing or flat box skips the children, so the region stays empty and the element is
    // clipped away entirely.
    usable = hasBounds && hi.x - lo.x > 0 && hi.y - lo.y > 0;
    // Maps the unit square onto the box, after the clipPath's own transform. With a box from (10,
    // 20) to (110, 70), the point (0.5, 0.5) lands on (60, 45).
    base = Matrix2D{hi.x - lo.x, 0, 0, hi.y - lo.y, lo.x, lo.y} * base;
  }
  std::vector<ClipRegion> parts;
  for (pugi::xml_node child = clipPath.first_child(); child && usable; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    std::string_view tag = LocalName(child.name());
    // A use adds two entries to `path`, its own and its target's; cutting back to this size drops
    // both.
    size_t pathSize = path.size();
    path.push_back(StyleOf(child));
    ComputedStyle style = ComputeStyle(child, clipStyle);
    // Taken before `style` may be replaced by that of the used shape, which would lose the clip
    // set on the use element.
    std::string childClip = style.clipPath;
    Matrix2D m = ParseTransform(child.attribute("transform").value()).value_or(Matrix2D{});
    pugi::xml_node shapeElement = child;
    if (tag == "use") {
      // A clipPath may use shapes directly (not groups).
      auto target = elementsById.find(std::string(FragmentId(Href(child))));
      shapeElement = target == elementsById.end() ? pugi::xml_node() : target->second;
      if (shapeElement && IsShapeTag(LocalName(shapeElement.name())) && !style.displayNone) {
        // Applied from right to left: the target's own transform, then the x and y offset, then
        // the transform of the use.
        m = m * Matrix2D::Translate({Length(child, "x", LengthAxis::X, 0), Length(child, "y", LengthAxis::Y, 0)}) *
            ParseTransform(shapeElement.attribute("transform").value()).value_or(Matrix2D{});
        path.push_back(StyleOf(shapeElement));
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
        // The child's own clip is resolved against its untransformed bounds, so it has to pass
        // through the same base * m before it can meet `part`.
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
  // The clipPath element can itself be clipped; this is resolved against the same bounds and can
  // just shrink the region.
  if (!clipStyle.clipPath.empty() && !region.Empty()) {
    if (auto outer = ClipRegionFor(clipStyle.clipPath, hasBounds, lo, hi, depth + 1))
      region = PolygonClipper::Intersect(region, *outer);
  }
  path = std::move(savedPath);
  clipStack.erase(id);
  return region;
}

void SvgDocumentReader::ClipToViewport(SceneNode& node, const Matrix2D& fit, float width, float height) {
  if (!(width > 0 && height > 0) || !Invertible(fit)) return;
  BezierContour rect = RectangleContour(0, 0, width, height, 0, 0);
  // `fit` leads from the node's space to the viewport, so the rectangle goes back through its
  // inverse: under a scale of 2, a 100 by 50 viewport becomes a 50 by 25 region.
  ClipRegion region = PolygonClipper::FromContours({rect}, fit.Inverse(), FillRule::NonZero);
  ClipSubtree(node, region, Matrix2D{});
}

void SvgDocumentReader::ApplyClip(SceneNode& node, const std::string& id) {
  bool any = false;
  Vector2 lo{0, 0}, hi{0, 0};
  SubtreeBounds(node, Matrix2D{}, any, lo, hi);
  if (auto region = ClipRegionFor(id, any, lo, hi, 0)) ClipSubtree(node, *region, Matrix2D{});
}

// `toRegion` maps this node's shapes into the space of the region. The region is brought to the
// shapes by the inverse, which leaves the shapes in their own coordinates.
void SvgDocumentReader::ClipSubtree(SceneNode& node, const ClipRegion& region, const Matrix2D& toRegion) {
  if (!node.shapes.empty()) {
    size_t points = 0;
    for (const auto& ring : region.rings) points += ring.size();
    // The cost is added before the work is done, so a node that would exceed the budget keeps its
    // shapes unclipped instead of starting on them. When `toRegion` cannot be inverted, `kept`
    // stays empty and the shapes are dropped.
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
        // Stroke pieces are kept even when the shape itself was removed, and they follow it
        // directly so that the list keeps its order.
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

}  // namespace engine::vector::detail
