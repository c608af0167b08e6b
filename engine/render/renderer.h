// The base of the components that draw geometry: a material and a sorting order. The
// render system draws every enabled renderer of the loaded scenes for each camera,
// culled by world bounds and ordered by material queue, sorting order, distance along
// the camera's view axis (far first) and hierarchy order.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"

namespace engine {

class Material;
class Mesh;
class Texture;

class Renderer : public Component {
 public:
  // The shared material, as assigned.
  const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial; }
  void SetSharedMaterial(std::shared_ptr<Material> value);
  // This renderer's own material: on first use a copy of the shared material is made
  // and assigned, so changing it affects this renderer only.
  std::shared_ptr<Material> GetMaterial();
  void SetMaterial(std::shared_ptr<Material> value) { SetSharedMaterial(std::move(value)); }

  // Renderers with a higher order draw later (over others), before distance sorting.
  int sortingOrder = 0;

  // What to draw: a mesh in object space and a colour multiplied with the material's
  // "_Color"; null mesh means nothing to draw this frame.
  virtual const Mesh* DrawMesh() const = 0;
  virtual Color TintColor() const { return Color::White(); }
  // A texture that replaces the material's "_MainTex" (a sprite's own texture).
  virtual Texture* TextureOverride() const { return nullptr; }
  // World-space bounds of what is drawn (false when there is nothing).
  bool WorldBounds(Bounds& out) const;

 private:
  std::shared_ptr<Material> sharedMaterial;
  bool ownsMaterial = false;
};

}  // namespace engine
