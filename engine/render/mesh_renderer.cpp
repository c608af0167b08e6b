#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/detail/change_stamp.h"
#include "engine/render/mesh_filter.h"

namespace engine {

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> value) {
  mesh = std::move(value);
  render::detail::MarkDrawnChanged();
}

const Mesh* MeshRenderer::DrawMesh() const {
  if (mesh) return mesh.get();
  // The filter is looked up once; a filter removed later is looked up again.
  if (!filter || filter->IsDestroyed() || filter->Object() != Object()) filter = GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh().get() : nullptr;
}

}  // namespace engine
