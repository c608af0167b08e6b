// engine/vector: geometry -> MeshData and SpriteData.
#pragma once

#include <vector>

#include "engine/vector/geometry.h"
#include "engine/vector/mesh_data.h"
#include "engine/vector/sprite_data.h"

namespace engine::vector {

enum class SpriteAlignment { Center, Custom };

class MeshBuilder {
 public:
  // Positions = vertex / svgUnitsPerWorldUnit (y negated when flipY). Colours from the
  // geometry colour, uvs into the gradient atlas that BuildSprite makes for the same
  // geometry list, so a mesh filled here samples a sprite texture built from it.
  static void FillMesh(MeshData& mesh, const std::vector<Geometry>& geometries, float svgUnitsPerWorldUnit,
                       bool flipY);
  // pivot is used when alignment is Custom (normalized in the rect; y down unless flipY).
  // gradientResolution is the texel size of each gradient's tile (clamped to 2..1024).
  static SpriteData BuildSprite(const std::vector<Geometry>& geometries, float svgUnitsPerWorldUnit,
                                SpriteAlignment alignment, Vector2 customPivot, int gradientResolution, bool flipY);
};

}  // namespace engine::vector
