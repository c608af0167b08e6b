#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/math/color.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine
namespace engine::vector {
struct SceneNode;
}  // namespace engine::vector

// The line art of the preview stage: one mesh at z 0.5, strokes 1.5 times as wide. The
// line art does not change with progress, so the mesh of the artwork drawn last is kept
// (with its GPU copy): drawing that artwork again, as every return from colouring it
// does, neither tessellates nor uploads its lines again. One artwork is kept.
class StageLineArt {
 public:
  // Puts the line art of layer on the stage. key names the artwork's text and layout;
  // with the key of the last call, layer is not read.
  void Build(engine::vector::SceneNode& layer, engine::GameObject* stage,
             const std::shared_ptr<engine::Material>& material, const std::string& key);
  // Whether the last Build reused the kept mesh.
  bool Reused() const { return reused; }

 private:
  std::string key;
  std::shared_ptr<engine::Mesh> mesh;
  std::optional<engine::Color> tint;
  bool reused = false;
};
