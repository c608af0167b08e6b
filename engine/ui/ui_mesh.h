// The geometry of one graphic in its element's local space (canvas units, y up):
// triangles of Vertex2D whose colours multiply the graphic's colour when drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/batch_2d.h"

namespace engine::ui {

class UIMesh {
 public:
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool Empty() const { return indices.empty(); }
  // An axis-aligned quad with a uv rectangle.
  void AddQuad(const Rect& area, const Rect& uv, Color color = Color::White());
  // A convex polygon as a fan from its first point; uvs follow positions through
  // the mapping from area to uvArea.
  void AddFan(const std::vector<Vector2>& points, const Rect& area, const Rect& uvArea,
              Color color = Color::White());
};

}  // namespace engine::ui
