// The GPU copy of a Mesh (vertex array, interleaved vertex buffer, index buffer),
// refreshed when the mesh's version moves on. Vertices are 16 bytes (position, colour
// bytes), 24 with uvs. A Mesh holds its copy by value (one block fewer per drawn mesh),
// so the type is public; only the renderer's draw passes use it. Its GL names belong to
// the context current at the upload and are given back on destruction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Mesh;

class GpuMesh {
 public:
  ~GpuMesh();
  // Uploads when the mesh changed (bringing a released CPU copy back for it and letting
  // it go after); false when there is nothing to draw.
  bool Prepare(const Mesh& mesh);
  uint32_t VertexArray() const { return vao; }
  int IndexCount() const { return indexCount; }
  // Bytes given to the GPU for this mesh (vertex and index buffers).
  size_t GpuBytes() const { return vboCapacity + iboCapacity; }

 private:
  uint64_t contextId = 0;
  uint32_t vao = 0, vbo = 0, ibo = 0;
  uint64_t uploadedVersion = 0;
  int indexCount = 0;
  size_t vboCapacity = 0, iboCapacity = 0;
  bool withUVs = false;
};

}  // namespace engine
