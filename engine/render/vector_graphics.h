// Brings the vector module's engine-agnostic geometry into the renderer (library
// engine_render_vector). Vector images are top row first with uvs counted from the
// top; textures here are bottom row first, so rows are flipped and v becomes 1 - v.
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"
#include "engine/vector/mesh_data.h"
#include "engine/vector/sprite_data.h"

namespace engine {

class VectorGraphics {
 public:
  static void FillMesh(Mesh& mesh, const vector::MeshData& data);
  static std::shared_ptr<Mesh> CreateMesh(const vector::MeshData& data);
  static std::shared_ptr<Texture2D> CreateTexture(const vector::ImageData& image);
  // The sprite's mesh is in world units around its pivot; pixelsPerUnit relates the
  // texture to it (100 SVG units per world unit in the game).
  static std::shared_ptr<Sprite> CreateSprite(const vector::SpriteData& data, float pixelsPerUnit = 100.0f);
};

}  // namespace engine
