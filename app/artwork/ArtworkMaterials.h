#pragma once

#include <memory>

namespace engine {
class Material;
}

// The two materials of the meshes that SVGUtils builds for the off-screen pictures and
// the line art: svgMat for solid shapes and lines, svgGradientMaterial for gradient
// fills. One pair serves the whole run; the gallery manager's svgMat and
// svgGradientMaterial name the same pair.
class ArtworkMaterials {
 public:
  static ArtworkMaterials& Shared();

  std::shared_ptr<engine::Material> svgMat;
  std::shared_ptr<engine::Material> svgGradientMaterial;

 private:
  ArtworkMaterials();
};
