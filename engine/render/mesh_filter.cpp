#include "engine/render/mesh_filter.h"

namespace engine {

Mesh& MeshFilter::GetMesh() {
  if (!mesh) mesh = Mesh::Create();
  return *mesh;
}

}  // namespace engine
