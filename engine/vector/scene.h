// engine/vector: the parsed document. What the scene model guarantees (the game and the
// tessellator rely on this and never re-read SVG text):
// - the tree follows document order: the outermost svg is the root node (identity
//   transform, coordinates in the document's user units, i.e. viewBox space); every
//   element that renders is one node, in order;
// - contours hold only absolute cubic segments (lines, quadratics and arcs converted);
//   a closed contour ends with an explicit closing segment;
// - styles are resolved: fills, strokes and opacities are final colours in 0..1, CSS,
//   inheritance and currentColor applied; gradient units resolved;
// - there are no units: lengths are plain user-unit floats; all values are finite.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/vector/scene_node.h"

namespace engine::vector {

struct Scene {
  std::unique_ptr<SceneNode> root;

  // A scene of one root node holding just `shape` with `transform` (how the game
  // tessellates one shape placed by its own node's transform).
  static Scene FromShape(const Shape& shape, const Matrix2D& transform = Matrix2D::Identity());
  Scene Clone() const;
};

// A parsed document: the scene plus what the document says about itself.
struct SceneInfo {
  Scene scene;
  Rect viewBox;          // the root viewBox; (0, 0, width, height) when it has none
  Vector2 viewportSize;  // the root width/height in user units; the viewBox size when absent
  // Where the root viewBox lands in the viewport (0, 0, viewportSize), by the root's
  // preserveAspectRatio (alignment, meet or slice, none). The scene itself stays in
  // viewBox space; a renderer that frames the viewport, as SVG renderers do, applies it
  // and clips to the viewport. Identity without a viewBox.
  Matrix2D viewBoxTransform;
  std::map<std::string, SceneNode*> nodeIDs;  // element id -> its node (only elements that became nodes)
};

}  // namespace engine::vector
