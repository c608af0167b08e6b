// Internal: triangles for a stroked polyline: one quad per piece, joins (miter with
// limit, round, bevel) on the outer side of each turn, caps (butt, round, square) on
// open ends. Triangles may overlap where the outline folds; coverage is what counts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/vector/shape.h"

namespace engine::vector::detail {

// roundTolerance: max distance of round joins and caps from the true arc.
void TessellateStroke(const std::vector<Vector2>& polyline, bool closed, const Stroke& stroke, float roundTolerance,
                      std::vector<Vector2>& vertices, std::vector<uint32_t>& indices);

}  // namespace engine::vector::detail
