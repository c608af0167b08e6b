/*
 * Joins tessellated pieces into a single mesh and, for sprites, adds the texture that holds their
 * gradients. FillMesh and BuildSprite share AppendGeometry, which scales, optionally flips and
 * re-indexes the pieces in list order. The uvs come from one atlas object and the texture from
 * another, so both must be built from the same geometry list to agree.
 */
#include "engine/vector/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/vector/detail/gradient_atlas.h"

namespace engine::vector {
namespace {

Rect GeometryBounds(const std::vector<Geometry>& geometries) {
  bool any = false;
  Vector2 lo, hi;
  for (const auto& g : geometries)
    for (Vector2 v : g.vertices) {
      // The first vertex seeds both corners; starting from zero would pull the origin into the
      // box.
      if (!any) lo = hi = v, any = true;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
  return any ? Rect::MinMax(lo, hi) : Rect{};
}

// Appends geometry to mesh with positions (v - origin) / unitsPerWorld, y negated when
// flipY; triangles stay counter-clockwise in the output positions.
void AppendGeometry(MeshData& mesh, const std::vector<Geometry>& geometries, float unitsPerWorld, bool flipY,
                    Vector2 origin) {
  // Written as a negated comparison so that NaN is caught as well.
  if (!(unitsPerWorld > 0) || !std::isfinite(unitsPerWorld)) {
    Log::Warning("[Vector] SVG units per world unit must be positive; 1 is used");
    unitsPerWorld = 1;
  }
  detail::GradientAtlas atlas(geometries);
  size_t total = mesh.positions.size(), indexTotal = mesh.indices.size();
  for (const auto& g : geometries) {
    total += g.vertices.size();
    // Rounds down to whole triangles, 7 indices to 6, to match the loop that copies them.
    indexTotal += g.indices.size() / 3 * 3;
  }
  // Exact sizes: the lists move into meshes that live as long as the picture.
  mesh.indices.reserve(indexTotal);
  mesh.positions.reserve(total);
  mesh.colors.reserve(total);
  mesh.uvs.reserve(total);
  float inv = 1.0f / unitsPerWorld;
  for (size_t gi = 0; gi < geometries.size(); ++gi) {
    const Geometry& g = geometries[gi];
    // Indices count from zero within each piece: after a piece with 4 vertices, index 0 of the
    // next becomes 4.
    uint32_t base = uint32_t(mesh.positions.size());
    for (size_t i = 0; i < g.vertices.size(); ++i) {
      // The origin is subtracted before scaling, so it is in SVG units: vertex 150, origin 50 and
      // 100 units per world unit give 1.
      Vector2 v = (g.vertices[i] - origin) * inv;
      mesh.positions.push_back({v.x, flipY ? -v.y : v.y, 0.0f});
      mesh.colors.push_back(g.color);
      mesh.uvs.push_back(atlas.TextureUv(gi, i));
    }
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
      uint32_t a = g.indices[i], b = g.indices[i + 1], c = g.indices[i + 2];
      // Drops the whole triangle; with base added, a bad index could reach the vertices of another
      // piece.
      if (a >= g.vertices.size() || b >= g.vertices.size() || c >= g.vertices.size()) continue;
      // Negating y mirrors the triangle, and swapping two corners restores its winding.
      if (flipY) std::swap(b, c);
      mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
    }
  }
  if (mesh.positions.empty()) {
    mesh.bounds = {};
    return;
  }
  // Bounds cover the final positions, after scale and flip.
  Vector3 lo = mesh.positions.front(), hi = lo;
  for (const Vector3& p : mesh.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  mesh.bounds = Bounds::MinMax(lo, hi);
}

}  // namespace

void MeshBuilder::FillMesh(MeshData& mesh, const std::vector<Geometry>& geometries, float svgUnitsPerWorldUnit,
                           bool flipY) {
  // AppendGeometry adds to what the mesh already holds, so old content has to go first.
  mesh.Clear();
  AppendGeometry(mesh, geometries, svgUnitsPerWorldUnit, flipY, {0, 0});
}

SpriteData MeshBuilder::BuildSprite(const std::vector<Geometry>& geometries, float svgUnitsPerWorldUnit,
                                    SpriteAlignment alignment, Vector2 customPivot, int gradientResolution,
                                    bool flipY) {
  SpriteData sprite;
  // The rect stays in SVG units, unscaled and unflipped.
  sprite.rect = GeometryBounds(geometries);
  sprite.pivot = alignment == SpriteAlignment::Center ? Vector2(0.5f, 0.5f) : customPivot;
  // This point becomes (0, 0) in the mesh: a rect at x = 10 with width 100 and pivot 0.5 gives 60.
  Vector2 origin{sprite.rect.x + sprite.pivot.x * sprite.rect.width, sprite.rect.y + sprite.pivot.y * sprite.rect.height};
  AppendGeometry(sprite.mesh, geometries, svgUnitsPerWorldUnit, flipY, origin);
  sprite.texture = detail::GradientAtlas(geometries).Render(geometries, gradientResolution);
  return sprite;
}

}  // namespace engine::vector
