/*
 * Supplies the renderer base with the mesh and texture of the current sprite, as plain pointers
 * that the sprite keeps alive, or null without one.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/detail/change_stamp.h"
#include "engine/render/texture.h"

namespace engine {

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> value) {
  sprite = std::move(value);
  render::detail::MarkDrawnChanged();
}

Texture* SpriteRenderer::TextureOverride() const { return sprite ? sprite->GetTexture().get() : nullptr; }

const Mesh* SpriteRenderer::DrawMesh() const { return sprite ? sprite->GetMesh().get() : nullptr; }

}  // namespace engine
