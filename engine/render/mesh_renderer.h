// Draws a mesh with a material: its own mesh when set, else its object's MeshFilter's.
// The tint (white by default) multiplies the material's "_Color" for this renderer
// alone, so thousands of shapes can share one material.
#pragma once

#include <memory>

#include "engine/render/renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& GetMeshOverride() const { return mesh; }
  void SetMesh(std::shared_ptr<Mesh> value);

  Color tint = Color::White();

  const Mesh* DrawMesh() const override;
  Color TintColor() const override { return tint; }

 private:
  std::shared_ptr<Mesh> mesh;
  mutable MeshFilter* filter = nullptr;
};

}  // namespace engine
