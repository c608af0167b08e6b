// engine/vector: a node of the scene tree. A node owns its shapes and its children;
// pointers to nodes stay valid while the owning scene lives (children are held by
// unique_ptr, so reordering a child list does not move nodes).
#pragma once

#include <memory>
#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/vector/shape.h"

namespace engine::vector {

struct SceneNode {
  std::vector<Shape> shapes;                         // empty when the element draws nothing
  std::vector<std::unique_ptr<SceneNode>> children;  // document order
  Matrix2D transform;                                // node space -> parent space
  // The element's own opacity. It is already multiplied into the colours of every shape
  // below (so the game can ignore it); a renderer that composites the group as one
  // layer, as SVG asks, divides it out and lays the layer down with it.
  float opacity = 1.0f;

  // A deep copy of this node and its subtree.
  std::unique_ptr<SceneNode> Clone() const;
};

}  // namespace engine::vector
