// A textured piece of geometry: a rectangle of a texture shown at pixelsPerUnit
// texture pixels per world unit with its pivot at the object's origin, or any mesh
// with uvs into the texture (vector sprites with a gradient texture).
#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/mesh.h"

namespace engine {

class Texture;

class Sprite {
 public:
  // rect is in texture pixels (origin bottom-left); pivot is relative to the rect
  // ((0.5, 0.5) = centre). Returns null, with a log line, for an empty rect or a
  // pixelsPerUnit that is not positive.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f);
  // A sprite of ready-made geometry (local units) with uvs into texture.
  static std::shared_ptr<Sprite> FromMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture> texture,
                                          Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  Rect GetRect() const { return rect; }
  Vector2 Pivot() const { return pivot; }
  float PixelsPerUnit() const { return pixelsPerUnit; }
  // The geometry in local units (a quad for texture sprites).
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
  const Bounds& GetBounds() const { return mesh->GetBounds(); }

 private:
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot;
  float pixelsPerUnit = 100.0f;
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
