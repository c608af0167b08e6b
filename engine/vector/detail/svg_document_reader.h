// Internal: walks the XML tree of a document and builds the scene. The walk is in
// svg_document_reader.cpp; style, paint, clipping and use expansion in svg_reader_*.cpp.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "engine/vector/detail/polygon_clipper.h"
#include "engine/vector/detail/svg_numbers.h"
#include "engine/vector/detail/svg_style_sheet.h"
#include "engine/vector/svg_parser.h"

namespace engine::vector::detail {

// A paint before it meets its shape (currentColor and url() are resolved per shape).
struct Paint {
  enum class Kind { None, Color, CurrentColor, Url };
  Kind kind = Kind::None;
  Color color;
  std::string url;
  Kind fallbackKind = Kind::None;
  Color fallback;
};

// The computed values of the properties we draw with.
struct ComputedStyle {
  Paint fill{Paint::Kind::Color, Color(0, 0, 0, 1)};
  Paint stroke;
  float fillOpacity = 1, strokeOpacity = 1, strokeWidth = 1, miterLimit = 4;
  FillRule fillRule = FillRule::NonZero;
  LineJoin join = LineJoin::Miter;
  LineCap cap = LineCap::Butt;
  Color color{0, 0, 0, 1};
  float fontSize = kDefaultFontSize;  // what em and ex of the element refer to
  float groupOpacity = 1;  // product of the opacity of the element and its ancestors
  float ownOpacity = 1;    // the element's own opacity (not inherited)
  bool displayNone = false;
  FillRule clipRule = FillRule::NonZero;
  std::string clipPath;    // id of the clipPath the element itself refers to (not inherited)
  // stop-color and stop-opacity: not inherited, but "inherit" takes the parent's value.
  Color stopColor{0, 0, 0, 1};
  float stopOpacity = 1;
  bool stopColorIsCurrent = false;  // currentColor: the element's final `color`
  bool overflowVisible = false;      // overflow visible or auto: a viewport does not clip (not inherited)
};

class SvgDocumentReader {
 public:
  ParseResult Read(std::string_view text);

 private:
  std::unique_ptr<SceneNode> ReadElement(const pugi::xml_node& element, const ComputedStyle& parent, int depth);
  std::unique_ptr<SceneNode> ReadChildren(const pugi::xml_node& element, const ComputedStyle& style, int depth,
                                          std::unique_ptr<SceneNode> node, bool firstOnly);
  std::unique_ptr<SceneNode> ReadNestedViewport(const pugi::xml_node& element, const ComputedStyle& style, int depth,
                                                std::unique_ptr<SceneNode> node, const Matrix2D& fit, float width,
                                                float height);
  std::unique_ptr<SceneNode> ReadUse(const pugi::xml_node& element, const ComputedStyle& style, int depth);
  ComputedStyle ComputeStyle(const pugi::xml_node& element, const ComputedStyle& parent);
  void ApplyProperty(ComputedStyle& style, std::string_view name, std::string_view value, const ComputedStyle& parent);
  bool BuildShape(const pugi::xml_node& element, std::string_view tag, const ComputedStyle& style, Shape& shape);
  Fill ResolveFill(const Paint& paint, const ComputedStyle& style, float opacity, const std::vector<BezierContour>& contours);
  bool ResolveGradient(const pugi::xml_node& gradient, const ComputedStyle& style, float opacity,
                       const std::vector<BezierContour>& contours, Fill& fill);
  std::vector<GradientStop> ReadStops(const pugi::xml_node& gradient, float opacity);
  Matrix2D ViewBoxTransform(const pugi::xml_node& element, float width, float height);
  void Warn(const std::string& text);
  // The area a clipPath lets through, in the user space of the element it clips (whose
  // bounds, when known, resolve objectBoundingBox units). Absent when the reference is
  // not a clipPath or loops: the element is then drawn unclipped.
  std::optional<ClipRegion> ClipRegionFor(const std::string& id, bool hasBounds, Vector2 lo, Vector2 hi, int depth);
  void ApplyClip(SceneNode& node, const std::string& id);
  void ClipSubtree(SceneNode& node, const ClipRegion& region, const Matrix2D& toRegion);
  // Cuts a nested viewport's content (node space = after `fit`) to its width x height.
  void ClipToViewport(SceneNode& node, const Matrix2D& fit, float width, float height);
  float Length(const pugi::xml_node& e, const char* name, LengthAxis axis, float fallback);

  StyleSheet sheet;
  std::unordered_map<std::string, pugi::xml_node> elementsById;
  std::vector<StyleElement> path;  // ancestors of the element being read, and itself
  std::set<const void*> useStack; // use targets being expanded (cycle guard)
  std::set<std::string> clipStack; // clipPaths being resolved (cycle guard)
  std::set<std::string> warningSet;
  ParseResult* result = nullptr;
  SceneInfo* info = nullptr;
  ViewportSize viewport;
  size_t nodeCount = 0;
  size_t segmentCount = 0;
  size_t clipWork = 0;  // clip points tested or resolved so far (bounds hostile clip nesting)
  int useDepth = 0;
  bool budgetWarned = false;
};

}  // namespace engine::vector::detail
