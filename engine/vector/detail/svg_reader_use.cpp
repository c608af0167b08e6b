// The document reader's use expansion: a referenced element read in place, with a
// depth limit and a cycle guard.
#include "engine/vector/detail/svg_document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/vector/detail/svg_color.h"
#include "engine/vector/detail/svg_path_data.h"
#include "engine/vector/detail/svg_reader_common.h"
#include "engine/vector/detail/svg_transform.h"

namespace engine::vector::detail {

// Returns a node even when there is nothing to draw: a missing or looping target gives a childless
// node that keeps its transform. Both early returns come before useStack and useDepth change, so
// they have nothing to undo.
std::unique_ptr<SceneNode> SvgDocumentReader::ReadUse(const pugi::xml_node& e, const ComputedStyle& style, int depth) {
  auto node = std::make_unique<SceneNode>();
  Matrix2D own = ParseTransform(e.attribute("transform").value()).value_or(Matrix2D{});
  // The x, y offset is multiplied on the right, so it acts before the element's own transform:
  // with scale(2) and x = 10 the content moves by 20.
  node->transform = own * Matrix2D::Translate({Length(e, "x", LengthAxis::X, 0), Length(e, "y", LengthAxis::Y, 0)});
  auto it = elementsById.find(std::string(FragmentId(Href(e))));
  if (it == elementsById.end()) {
    Warn(std::string("use refers to a missing element ") + Href(e));
    return node;
  }
  pugi::xml_node target = it->second;
  const void* key = target.internal_object();
  // useStack holds only the targets being expanded now, keyed by node identity, so a target that
  // contains a use of itself stops here.
  if (useStack.count(key) || useDepth >= kMaxUseDepth) {
    Warn("use references loop back on themselves; the loop is cut");
    return node;
  }
  useStack.insert(key);
  ++useDepth;
  std::string_view tag = LocalName(target.name());
  if (tag == "symbol" || tag == "svg") {
    // A symbol draws like a nested svg sized by the use element.
    path.push_back(StyleOf(target));
    ComputedStyle symbolStyle = ComputeStyle(target, style);
    // The size falls back from the use element to the target, then to the viewport.
    float w = Length(e, "width", LengthAxis::X, Length(target, "width", LengthAxis::X, viewport.width));
    float h = Length(e, "height", LengthAxis::Y, Length(target, "height", LengthAxis::Y, viewport.height));
    auto inner = std::make_unique<SceneNode>();
    Matrix2D fit = ViewBoxTransform(target, w, h);
    inner->transform = fit;
    if (tag == "svg")
      inner->transform =
          Matrix2D::Translate({Length(target, "x", LengthAxis::X, 0), Length(target, "y", LengthAxis::Y, 0)}) *
          inner->transform;
    if (!symbolStyle.displayNone)
      node->children.push_back(ReadNestedViewport(target, symbolStyle, depth + 1, std::move(inner), fit, w, h));
    // The push was unconditional, so this pop must run for display none too.
    path.pop_back();
  } else if (auto child = ReadElement(target, style, depth + 1)) {
    node->children.push_back(std::move(child));
  }
  --useDepth;
  // Without this, a second, separate use of the same target would be taken for a loop.
  useStack.erase(key);
  return node;
}

}  // namespace engine::vector::detail
