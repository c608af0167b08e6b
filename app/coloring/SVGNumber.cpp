/*
 * Measures a number marker once and keeps the result as a label's centre, size and numbers. The
 * marker is wrapped in a scene of its own, tessellated coarsely and built into a sprite, whose
 * rectangle gives both the box and the centre.
 */
#include "app/coloring/SVGNumber.h"

#include <cmath>

#include "app/coloring/PictureFrame.h"
#include "app/artwork/SVGUtils.h"
#include "engine/vector/mesh_builder.h"
#include "engine/vector/tessellator.h"

void SVGNumber::InitalizeCoords(const engine::vector::Shape& baseShape, int _baseColor, int _shapeNameCount) {
  baseColorID = _baseColor;
  shapeNameCount = _shapeNameCount;
  scene = std::make_shared<engine::vector::Scene>(engine::vector::Scene::FromShape(baseShape));
  auto geometry = engine::vector::Tessellator::TessellateScene(*scene, SVGUtils::GetLowTesselationOptions());
  engine::vector::SpriteData sprite = engine::vector::MeshBuilder::BuildSprite(
      geometry, SVGUtils::kPixelsPerUnit, engine::vector::SpriteAlignment::Center, {0, 0}, 128, false);
  coords = Reposition(sprite.rect);
  size = {sprite.rect.width, sprite.rect.height};
  if (size.x < minSize) size = {minSize, minSize};
  // The scene is needed only for tessellating, so it is released once the rectangle has been read.
  scene.reset();
}

engine::Vector2 SVGNumber::Reposition(const engine::Rect& r) const {
  // Where the shapes' container puts the marker's centre; the view box does not move the
  // shapes, so it does not move their labels either.
  return PictureFrame::WorldPoint({r.x + std::fabs(r.width) / 2.0f, r.y + std::fabs(r.height) / 2.0f});
}

// Linear and not clamped; initialMin and initialMax must differ, because their difference is the
// divisor. 5 from 0..10 into 20..40 gives 30.
float SVGNumber::RemapFloat(float input, float initialMin, float initialMax, float newMin, float newMax) {
  return (input - initialMin) / (initialMax - initialMin) * (newMax - newMin) + newMin;
}
