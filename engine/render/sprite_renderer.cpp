#include "engine/render/sprite_renderer.h"

#include "engine/render/texture.h"

namespace engine {

Texture* SpriteRenderer::TextureOverride() const { return sprite ? sprite->GetTexture().get() : nullptr; }

const Mesh* SpriteRenderer::DrawMesh() const { return sprite ? sprite->GetMesh().get() : nullptr; }

}  // namespace engine
