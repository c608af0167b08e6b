/*
 * Holds the sampling state and content version that the concrete textures share. Setters only
 * record a change; ApplySampling() sends it to GL when the texture is next bound for use.
 */
#include "engine/render/texture.h"

#include "engine/render/detail/change_stamp.h"
#include "engine/render/detail/gl.h"

namespace engine {

Texture::Texture() : contentVersion(render::detail::NextTextureStamp()) {}

Texture::~Texture() = default;

void Texture::MarkContentChanged() { contentVersion = render::detail::NextTextureStamp(); }

void Texture::SetFilterMode(FilterMode mode) {
  // Setting the same mode again keeps the version, so it does not make an unchanged frame look
  // different.
  if (mode != filterMode) {
    samplingDirty = true;
    MarkContentChanged();
  }
  filterMode = mode;
}

void Texture::SetWrapMode(WrapMode mode) {
  if (mode != wrapMode) {
    samplingDirty = true;
    MarkContentChanged();
  }
  wrapMode = mode;
}

void Texture::ApplySampling(uint32_t glTexture) {
  // The flag belongs to this object, not to the GL name, so whoever makes a new GL texture must
  // set samplingDirty first.
  if (!samplingDirty || !glTexture) return;
  samplingDirty = false;
  glBindTexture(GL_TEXTURE_2D, glTexture);
  GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace engine
