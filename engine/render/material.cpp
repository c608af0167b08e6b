/*
 * Keeps named properties in three maps, one per value type, and takes a fresh stamp into version
 * on each change of kind or property, even when the value set equals the old one. "_Color" and
 * "_MainTex" are also mirrored in cached members, which MainColor and MainTexture return without a
 * map lookup, so writes to them must go through SetColor and SetTexture.
 */
#include "engine/render/material.h"

#include "engine/render/detail/change_stamp.h"
#include "engine/render/texture.h"

namespace engine {

Material::Material(ShaderKind k, std::string n)
    : kind(k), name(std::move(n)), version(render::detail::NextChangeStamp()) {}

void Material::SetKind(ShaderKind value) {
  kind = value;
  version = render::detail::NextChangeStamp();
}

std::shared_ptr<Material> Material::Create(ShaderKind kind, std::string name) {
  return std::make_shared<Material>(kind, std::move(name));
}

std::shared_ptr<Material> Material::Clone() const {
  // The copy shares the textures rather than duplicating them and takes over version too, so the
  // clone needs a stamp of its own.
  auto copy = std::make_shared<Material>(*this);
  copy->version = render::detail::NextChangeStamp();
  return copy;
}

void Material::SetColor(std::string_view property, Color value) {
  colors[std::string(property)] = value;
  if (property == "_Color") cachedColor = value;
  version = render::detail::NextChangeStamp();
}

Color Material::GetColor(std::string_view property) const { return GetColor(property, Color::White()); }

Color Material::GetColor(std::string_view property, Color fallback) const {
  auto it = colors.find(property);
  return it == colors.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  floats[std::string(property)] = value;
  version = render::detail::NextChangeStamp();
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats.find(property);
  return it == floats.end() ? fallback : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  // Copies the pointer before the next line moves it away; in the other order the cache would
  // receive null.
  if (property == "_MainTex") cachedMainTexture = texture;
  textures[std::string(property)] = std::move(texture);
  version = render::detail::NextChangeStamp();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  auto it = textures.find(property);
  return it == textures.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view property) const {
  return colors.count(property) || floats.count(property) || textures.count(property);
}

}  // namespace engine
