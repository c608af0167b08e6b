// Draws a sprite tinted by color. Without a material of its own it uses a shared
// Textured material, and the sprite's texture is always the one sampled.
#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> value);

  Color color = Color::White();

  const Mesh* DrawMesh() const override;
  Color TintColor() const override { return color; }
  Texture* TextureOverride() const override;

 private:
  std::shared_ptr<Sprite> sprite;
};

}  // namespace engine
