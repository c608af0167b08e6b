// Internal: the GPU copy of a Mesh (vertex array, interleaved vertex buffer, index
// buffer), refreshed when the mesh's version moves on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Mesh;
namespace render::detail {

class GpuMesh {
 public:
  ~GpuMesh();
  // Uploads when the mesh changed; false when there is nothing to draw.
  bool Prepare(const Mesh& mesh);
  uint32_t VertexArray() const { return vao; }
  int IndexCount() const { return indexCount; }

 private:
  uint64_t contextId = 0;
  uint32_t vao = 0, vbo = 0, ibo = 0;
  uint64_t uploadedVersion = 0;
  int indexCount = 0;
  size_t vboCapacity = 0, iboCapacity = 0;
};

}  // namespace render::detail
}  // namespace engine
