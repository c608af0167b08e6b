/*
 * Tracks whether a renderer shares its material or has its own copy, and turns the bounds of its
 * mesh into a world-space box.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/detail/change_stamp.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
  sharedMaterial = std::move(value);
  // The next GetMaterial() must copy again, or it would hand out the shared material for changing.
  ownsMaterial = false;
  render::detail::MarkDrawnChanged();
}

std::shared_ptr<Material> Renderer::GetMaterial() {
  if (!ownsMaterial) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Create(ShaderKind::Solid);
    ownsMaterial = true;
  }
  return sharedMaterial;
}

bool Renderer::WorldBounds(Bounds& out) const {
  const Mesh* mesh = DrawMesh();
  if (!mesh || !Object() || mesh->VertexCount() == 0) return false;
  const Bounds& local = mesh->GetBounds();
  const Matrix4x4& m = Object()->LocalToWorld();
  // The box of a transformed box: centre moves, extents through |M|.
  Vector3 c = m.MultiplyPoint(local.center);
  Vector3 e = local.extents;
  // The matrix is indexed [column][row]. A quarter turn about z takes extents (2, 1, 0) to (1, 2,
  // 0); the absolute values keep a negative entry from shrinking the box.
  Vector3 ext{std::fabs(m.m[0][0]) * e.x + std::fabs(m.m[1][0]) * e.y + std::fabs(m.m[2][0]) * e.z,
              std::fabs(m.m[0][1]) * e.x + std::fabs(m.m[1][1]) * e.y + std::fabs(m.m[2][1]) * e.z,
              std::fabs(m.m[0][2]) * e.x + std::fabs(m.m[1][2]) * e.y + std::fabs(m.m[2][2]) * e.z};
  out.center = c;
  out.extents = ext;
  return true;
}

}  // namespace engine
