// Checks on a parsed scene the SVG tests share: the first shape of a document and a
// colour compared within rounding.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/vector/svg_parser.h"

namespace svg_scene_checks {

// The first leaf node below node, walking first children.
inline const engine::vector::SceneNode* FirstLeaf(const engine::vector::SceneNode* node) {
  while (node->shapes.empty() && !node->children.empty()) node = node->children.front().get();
  return node;
}

// The shape of the document's first leaf node; a failure (and an empty shape) when the
// document does not parse or that node has none.
inline engine::vector::Shape FirstShape(const std::string& text) {
  engine::vector::ParseResult r = engine::vector::SvgParser::Parse(text);
  EXPECT_TRUE(r.scene) << r.error;
  if (!r.scene) return {};
  const engine::vector::SceneNode* node = FirstLeaf(r.scene->scene.root.get());
  EXPECT_FALSE(node->shapes.empty());
  return node->shapes.empty() ? engine::vector::Shape{} : node->shapes.front();
}

inline void ExpectColor(engine::Color got, engine::Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 2e-3) << what;
  EXPECT_NEAR(got.g, want.g, 2e-3) << what;
  EXPECT_NEAR(got.b, want.b, 2e-3) << what;
  EXPECT_NEAR(got.a, want.a, 2e-3) << what;
}

}  // namespace svg_scene_checks
