#pragma once

#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/vector/geometry.h"

namespace engine {
class Mesh;
}  // namespace engine

// Solid pieces of the preview stage as one mesh, built straight from the tessellator's
// output: positions at 100 SVG units per world unit, the triangles in their order, and
// no texture coordinates (nothing drawn solid reads them).
class StageMesh {
 public:
  // Fills mesh with the pieces, their vertices as the tessellator shares them (strokes
  // already reuse their corners across joins and caps). When every piece has the same colour the mesh keeps no colours and that colour is
  // returned, for the renderer's tint; otherwise each vertex keeps its piece's colour.
  static std::optional<engine::Color> Fill(engine::Mesh& mesh, const std::vector<engine::vector::Geometry>& pieces);
};
