/*
 * Appends quads and convex polygons to one vertex list and one index list, offsetting a shape's
 * indices by the vertices already there so that shapes can share a mesh.
 */
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

void UIMesh::AddQuad(const Rect& area, const Rect& uv, Color color) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{area.XMin(), area.YMin()}, {uv.XMin(), uv.YMin()}, color});
  vertices.push_back({{area.XMax(), area.YMin()}, {uv.XMax(), uv.YMin()}, color});
  vertices.push_back({{area.XMax(), area.YMax()}, {uv.XMax(), uv.YMax()}, color});
  vertices.push_back({{area.XMin(), area.YMax()}, {uv.XMin(), uv.YMax()}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UIMesh::AddFan(const std::vector<Vector2>& points, const Rect& area, const Rect& uvArea, Color color) {
  if (points.size() < 3 || area.width == 0 || area.height == 0) return;
  auto base = static_cast<uint32_t>(vertices.size());
  for (Vector2 p : points) {
    // The position as a fraction of area: x = 30 in an area from 10 with width 40 gives 0.5, the
    // middle of uvArea.
    Vector2 t{(p.x - area.x) / area.width, (p.y - area.y) / area.height};
    vertices.push_back({p, {uvArea.x + t.x * uvArea.width, uvArea.y + t.y * uvArea.height}, color});
  }
  // Five points give i = 1..3, so three triangles around the first point.
  for (uint32_t i = 1; i + 1 < points.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

}  // namespace engine::ui
