/*
 * Creates both materials on the first call of Shared and returns that same pair from then on.
 */
#include "app/artwork/ArtworkMaterials.h"

#include "engine/render/material.h"

ArtworkMaterials::ArtworkMaterials()
    : svgMat(engine::Material::Create(engine::ShaderKind::Solid, "svgMat")),
      svgGradientMaterial(engine::Material::Create(engine::ShaderKind::Textured, "svgGradientMaterial")) {}

ArtworkMaterials& ArtworkMaterials::Shared() {
  static ArtworkMaterials materials;
  return materials;
}
