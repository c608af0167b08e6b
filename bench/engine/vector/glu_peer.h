// The GLU tessellator (libglu1-mesa) over the same flattened contours, for comparison.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/vector/shape.h"

namespace bench_vector {

// False when the benchmark was built without GLU.
bool GluAvailable();
// Triangulates like FillTriangulator; returns the number of triangles and adds their area.
size_t GluTriangulate(const std::vector<std::vector<engine::Vector2>>& contours, engine::vector::FillRule rule,
                      double& area);

}  // namespace bench_vector
