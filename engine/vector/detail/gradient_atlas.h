// Internal: where each gradient of a geometry list lives in the sprite texture. The
// layout depends only on the list (how many gradient geometries, in which order), so
// FillMesh and BuildSprite agree on uvs without sharing state. Each gradient gets a
// square tile that holds its colours over the geometry's box; the box maps to the
// middle of the tile with a margin of kTileMargin on each side, filled with the
// gradient's colours beyond the box, so filtering never reads a neighbouring tile.
// One more tile is white, for the geometries without a gradient.
#pragma once

#include <vector>

#include "engine/vector/geometry.h"
#include "engine/vector/sprite_data.h"

namespace engine::vector::detail {

constexpr float kTileMargin = 1.0f / 16.0f;
constexpr int kMaxAtlasSize = 4096;

class GradientAtlas {
 public:
  explicit GradientAtlas(const std::vector<Geometry>& geometries);

  // The texture uv of a geometry's vertex (uvs of a gradient, the white tile otherwise).
  Vector2 TextureUv(size_t geometry, size_t vertex) const;
  // Renders the texture with tiles of `resolution` texels.
  ImageData Render(const std::vector<Geometry>& geometries, int resolution) const;

 private:
  Vector2 TileUv(int slot, Vector2 local) const;

  const std::vector<Geometry>& geometries;
  std::vector<int> slotOf;  // per geometry: its tile, or -1 for the white tile
  int gradientCount = 0;
  int columns = 1, rows = 1;
};

}  // namespace engine::vector::detail
