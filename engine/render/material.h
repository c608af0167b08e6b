// Materials: a shader kind plus named properties (colours, numbers, textures), shared by
// any number of renderers through std::shared_ptr. Renderer::GetMaterial makes a copy
// for one renderer when it must differ.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace engine {

class Texture;

// How a material shades a fragment.
//   Solid:     vertex colour x "_Color".
//   Textured:  vertex colour x "_MainTex" (white when unset) x "_Color"; gradient
//              fills and sprites.
//   Checkered: vertex colour x "_Color" on light squares and x "_Color2" on dark
//              squares of "_CellSize" screen pixels: the highlight of shapes that
//              carry the selected number, light enough that labels stay readable.
enum class ShaderKind { Solid, Textured, Checkered };

// Unknown property names can be set and read back; the shader uses the ones listed
// above.
class Material {
 public:
  explicit Material(ShaderKind kind, std::string name = {});

  static std::shared_ptr<Material> Create(ShaderKind kind, std::string name = {});
  // A new material with the same kind, properties and queue.
  std::shared_ptr<Material> Clone() const;

  ShaderKind Kind() const { return kind; }
  void SetKind(ShaderKind value);
  // Bumped by every change of kind or property, so the renderer can tell a frame that
  // would look the same as the last.
  uint64_t Version() const { return version; }
  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  void SetColor(std::string_view property, Color value);
  // The colour property, or fallback when unset ("_Color" defaults to white).
  Color GetColor(std::string_view property) const;
  Color GetColor(std::string_view property, Color fallback) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property, float fallback) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  // Shortcuts for "_Color" and "_MainTex".
  Color MainColor() const { return cachedColor; }
  void SetMainColor(Color value) { SetColor("_Color", value); }
  const std::shared_ptr<Texture>& MainTexture() const { return cachedMainTexture; }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

  // Drawing order between materials: lower queues draw first, before distance
  // sorting (2000 by default, the usual geometry queue).
  int renderQueue = 2000;

 private:
  ShaderKind kind;
  std::string name;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
  Color cachedColor = Color::White();
  std::shared_ptr<Texture> cachedMainTexture;
  uint64_t version;
};

}  // namespace engine
