// engine/vector: an engine-agnostic mesh (the render module uploads it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine::vector {

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;       // one per position (0, 0 where nothing is textured)
  std::vector<uint32_t> indices;  // triangles
  Bounds bounds;                  // of positions; zero when empty

  void Clear() { *this = MeshData{}; }
};

}  // namespace engine::vector
