// Internal: the limits and small lookups the parts of the document reader share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/vector/detail/svg_numbers.h"
#include "engine/vector/detail/svg_style_sheet.h"
#include "engine/vector/shape.h"

namespace engine::vector::detail {

// Limits that keep hostile documents (deep nesting, use bombs) bounded.
inline constexpr int kMaxDepth = 256;
inline constexpr size_t kMaxNodes = 400000;
inline constexpr size_t kMaxSegments = 4000000;
inline constexpr int kMaxUseDepth = 16;
// About a second of clip work; past it, further clips are not applied.
inline constexpr size_t kMaxClipWork = 300000000;

// The element name without an "svg:" prefix.
inline std::string_view LocalName(const char* name) {
  std::string_view n(name);
  if (n.substr(0, 4) == "svg:") n.remove_prefix(4);
  return n;
}

inline bool IsShapeTag(std::string_view tag) {
  return tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
         tag == "polyline" || tag == "polygon";
}

// What the style sheet matches an element by.
inline StyleElement StyleOf(const pugi::xml_node& e) {
  return {LocalName(e.name()), e.attribute("id").value(), e.attribute("class").value(), e.internal_object()};
}

// The href of an element (SVG 2 form first, then xlink).
inline const char* Href(const pugi::xml_node& e) {
  const char* h = e.attribute("href").value();
  if (!*h) h = e.attribute("xlink:href").value();
  return h;
}

// The id a "#id" reference names; empty for anything else.
inline std::string_view FragmentId(std::string_view ref) {
  ref = Trim(ref);
  if (ref.empty() || ref.front() != '#') return {};
  return ref.substr(1);
}

// A fraction or percentage clamped to [0, 1].
inline std::optional<float> Opacity(std::string_view value) {
  auto v = ParseFraction(value);
  if (!v) return std::nullopt;
  return std::clamp(*v, 0.0f, 1.0f);
}

// Exact bounds of cubic contours (curve extrema, not the control polygon).

bool ContourBounds(const std::vector<BezierContour>& contours, Vector2& lo, Vector2& hi);

}  // namespace engine::vector::detail
