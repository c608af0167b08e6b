/*
 * Stores the object's mesh pointer and reports a swap through MarkDrawnChanged, since replacing
 * the pointer changes no mesh's version.
 */
#include "engine/render/mesh_filter.h"

#include "engine/render/detail/change_stamp.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> value) {
  mesh = std::move(value);
  render::detail::MarkDrawnChanged();
}

Mesh& MeshFilter::GetMesh() {
  if (!mesh) mesh = Mesh::Create();
  return *mesh;
}

}  // namespace engine
