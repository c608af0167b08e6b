/*
 * Packs the tessellated pieces of a drawing into one mesh, scaled from SVG units to world units at
 * z 0. A first pass checks whether one colour covers everything and sizes the buffers; a second
 * copies the triangles and merges repeated corners. A shared colour is returned instead of stored
 * per vertex, and StageLineArt applies it as the renderer's tint.
 */
#include "app/Previews/StageMesh.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/SVG/SVGUtils.h"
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
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> stored;  // per vertex of the piece: its place in the mesh
  for (const auto& piece : pieces) {
    const size_t count = piece.vertices.size();
    stored.assign(count, kNone);
    // Starts empty for each piece, so corners never merge across pieces, whose colours may differ.
    std::array<uint32_t, 3> previous{kNone, kNone, kNone};
    auto place = [&](uint32_t local) {
      if (stored[local] != kNone) return stored[local];
      engine::Vector2 v = piece.vertices[local] * inv;
      engine::Vector3 position{v.x, v.y, 0.0f};
      // A corner at exactly the same position as one of the previous triangle's reuses that
      // vertex, even under another local index.
      for (uint32_t at : previous)
        if (at != kNone && positions[at] == position) return stored[local] = at;
      positions.push_back(position);
      if (!uniform) colors.push_back(piece.color);
      return stored[local] = static_cast<uint32_t>(positions.size() - 1);
    };
    for (size_t i = 0; i + 2 < piece.indices.size(); i += 3) {
      uint32_t a = piece.indices[i], b = piece.indices[i + 1], c = piece.indices[i + 2];
      // Must come before place, which indexes stored and the piece's vertices unchecked.
      if (a >= count || b >= count || c >= count) continue;
      std::array<uint32_t, 3> triangle{place(a), place(b), place(c)};
      indices.insert(indices.end(), triangle.begin(), triangle.end());
      previous = triangle;
    }
  }
  mesh.SetVertices(std::move(positions));
  if (!uniform) mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(indices));
  if (uniform) return first;
  return std::nullopt;
}
