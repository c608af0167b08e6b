#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/math/color.h"
#include "engine/vector/svg_parser.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

// What the preview stage keeps of the artwork it drew last: the parsed drawing and the
// line-art mesh (one mesh at z 0.5, strokes 1.5 times as wide, with its GPU copy).
// Neither changes with progress, so the next picture of that artwork, as each return
// from colouring it makes, starts from a copy of the drawing instead of a parse and
// neither tessellates nor uploads its lines again. One artwork is kept.
class KeptArtwork {
 public:
  // The drawing of svgText to build a stage from, which the build may change: a copy of
  // the kept one when key names it, else svgText parsed and kept (letting go of the
  // artwork kept before). key names the artwork's text and layout.
  engine::vector::ParseResult Drawing(const std::string& svgText, const std::string& key);
  // Puts the line art of layer, a layer of drawing, on the stage. When drawing is the copy
  // the last Drawing gave (once per copy) and the kept artwork's line art was built before, layer is not read;
  // the line art of a drawing from elsewhere is built and not kept.
  void BuildLineArt(const engine::vector::SceneInfo& drawing, engine::vector::SceneNode& layer,
                    engine::GameObject* stage, const std::shared_ptr<engine::Material>& material);

 private:
  std::string key;
  std::optional<engine::vector::SceneInfo> drawing;
  const engine::vector::SceneNode* given = nullptr;  // the root of the copy given last
  std::shared_ptr<engine::Mesh> lines;
  std::optional<engine::Color> tint;
};
