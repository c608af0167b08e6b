/*
 * Evaluates cubic segments and builds or deep-copies scene trees.
 */
#include "engine/vector/scene.h"

namespace engine::vector {

Vector2 BezierSegment::Evaluate(float t) const {
  float u = 1.0f - t;
  // The four weights sum to 1, so t = 0 gives p0 and t = 1 gives p3.
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

std::unique_ptr<SceneNode> SceneNode::Clone() const {
  auto copy = std::make_unique<SceneNode>();
  copy->shapes = shapes;
  copy->transform = transform;
  copy->opacity = opacity;
  copy->children.reserve(children.size());
  // Null children are skipped, so the copy may hold fewer entries than the original.
  for (const auto& child : children)
    if (child) copy->children.push_back(child->Clone());
  return copy;
}

Scene Scene::FromShape(const Shape& shape, const Matrix2D& transform) {
  Scene scene;
  scene.root = std::make_unique<SceneNode>();
  scene.root->shapes.push_back(shape);
  scene.root->transform = transform;
  return scene;
}

Scene Scene::Clone() const {
  Scene copy;
  // A scene without a root copies to one without a root.
  if (root) copy.root = root->Clone();
  return copy;
}

}  // namespace engine::vector
