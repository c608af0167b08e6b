// engine/vector: one tessellated piece of a shape (its fill or its stroke).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/vector/fill.h"

namespace engine::vector {

struct Geometry {
  std::vector<Vector2> vertices;  // already multiplied by worldTransform (SVG units, y down)
  std::vector<uint32_t> indices;  // triangles; counter-clockwise in raw (x, y) values
  Color color;                    // vertex colour: the solid colour, white for gradients
  std::vector<Vector2> uvs;       // gradients only: vertex position in `uvBounds`, 0..1
  Fill fill;                      // a copy of the painted fill (kind None/Solid for strokes)
  Matrix2D worldTransform;        // shape space -> vertex space
  Rect uvBounds;                  // gradients: the vertex-space box that uvs span
};

}  // namespace engine::vector
