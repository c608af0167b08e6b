/*
 * Joins the tessellator's pieces into one mesh in two passes: the first compares the colours and
 * counts vertices and indices, the second scales and appends them. The mesh is cleared up front,
 * so an empty list leaves it empty and returns no colour.
 */
#include "app/previews/StageMesh.h"

#include <algorithm>
#include <cstdint>

#include "app/artwork/SVGUtils.h"
#include "engine/render/mesh.h"

std::optional<engine::Color> StageMesh::Fill(engine::Mesh& mesh, const std::vector<engine::vector::Geometry>& pieces) {
  mesh.Clear();
  if (pieces.empty()) return std::nullopt;
  const engine::Color first = pieces.front().color;
  bool uniform = std::all_of(pieces.begin(), pieces.end(), [&](const auto& piece) { return piece.color == first; });
  size_t total = 0, indexTotal = 0;
  for (const auto& piece : pieces) {
    total += piece.vertices.size();
    // Rounds down to whole triangles, as the loop below does: 8 indices count as 6.
    indexTotal += piece.indices.size() / 3 * 3;
  }
  std::vector<engine::Vector3> positions;
  std::vector<engine::Color> colors;
  std::vector<uint32_t> indices;
  positions.reserve(total);
  if (!uniform) colors.reserve(total);
  indices.reserve(indexTotal);
  const float inv = 1.0f / SVGUtils::kPixelsPerUnit;
  for (const auto& piece : pieces) {
    const size_t count = piece.vertices.size();
    // Taken before this piece's vertices go in. After a first piece of 4 vertices, base is 4 and
    // the triangle 0, 1, 2 becomes 4, 5, 6.
    const auto base = static_cast<uint32_t>(positions.size());
    for (const engine::Vector2& vertex : piece.vertices) {
      engine::Vector2 v = vertex * inv;
      positions.push_back({v.x, v.y, 0.0f});
    }
    if (!uniform) colors.insert(colors.end(), count, piece.color);
    for (size_t i = 0; i + 2 < piece.indices.size(); i += 3) {
      uint32_t a = piece.indices[i], b = piece.indices[i + 1], c = piece.indices[i + 2];
      // Once shifted by base, an index beyond its own piece would pick a vertex of a later piece,
      // so the whole triangle is dropped.
      if (a >= count || b >= count || c >= count) continue;
      indices.insert(indices.end(), {base + a, base + b, base + c});
    }
  }
  mesh.SetVertices(std::move(positions));
  if (!uniform) mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(indices));
  if (uniform) return first;
  return std::nullopt;
}
