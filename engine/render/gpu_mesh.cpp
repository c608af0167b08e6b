#include "engine/render/gpu_mesh.h"

#include <cstring>
#include <vector>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/spare_mesh_buffers.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh.h"

namespace engine {

using render::detail::SpareMeshBuffers;

namespace {

// Interleaved vertex: position and colour (normalised bytes), 16 bytes; uvs follow
// only for meshes that have them (the uv attribute of others reads as zero).
struct PackedVertex {
  float x, y, z;
  uint8_t r, g, b, a;
};
static_assert(sizeof(PackedVertex) == 16);
struct PackedVertexUV {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};
static_assert(sizeof(PackedVertexUV) == 24);

template <typename Packed>
std::vector<Packed> Pack(const Mesh& mesh) {
  const auto& positions = mesh.Vertices();
  const auto& uvs = mesh.UVs();
  std::vector<Packed> packed(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    Packed& p = packed[i];
    p.x = positions[i].x;
    p.y = positions[i].y;
    p.z = positions[i].z;
    uint32_t rgba = mesh.ColorAt(i).ToRGBA32();  // red in the low byte
    p.r = static_cast<uint8_t>(rgba);
    p.g = static_cast<uint8_t>(rgba >> 8);
    p.b = static_cast<uint8_t>(rgba >> 16);
    p.a = static_cast<uint8_t>(rgba >> 24);
    if constexpr (sizeof(Packed) == sizeof(PackedVertexUV)) {
      p.u = i < uvs.size() ? uvs[i].x : 0.0f;
      p.v = i < uvs.size() ? uvs[i].y : 0.0f;
    }
  }
  return packed;
}

}  // namespace

GpuMesh::~GpuMesh() {
  // Objects of a context that is gone went with it.
  if (!vao || contextId != GLContext::CurrentId()) return;
  if (GpuBytes() <= SpareMeshBuffers::kLargestKept) {
    SpareMeshBuffers::Give(contextId, {vao, vbo, ibo});
    return;
  }
  glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

bool GpuMesh::Prepare(const Mesh& mesh) {
  if (contextId != GLContext::CurrentId()) {
    contextId = GLContext::CurrentId();
    vao = vbo = ibo = 0;
    vboCapacity = iboCapacity = 0;
    uploadedVersion = 0;
  }
  if (uploadedVersion == mesh.Version()) return indexCount > 0;
  mesh.RestoreCpuCopy();
  uploadedVersion = mesh.Version();
  const auto& positions = mesh.Vertices();
  const auto& triangles = mesh.Triangles();
  indexCount = static_cast<int>(triangles.size());
  if (indexCount == 0 || positions.empty()) {
    indexCount = 0;
    return false;
  }
  bool uvs = !mesh.UVs().empty();
  if (!vao) {
    // A spare keeps its element buffer bound to its vertex array; its stores are made
    // anew below, as for new names.
    if (SpareMeshBuffers::Names spare; SpareMeshBuffers::Take(contextId, spare)) {
      vao = spare.vao;
      vbo = spare.vbo;
      ibo = spare.ibo;
    } else {
      glGenVertexArrays(1, &vao);
      glGenBuffers(1, &vbo);
      glGenBuffers(1, &ibo);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  } else {
    glBindVertexArray(vao);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (uvs != withUVs || vboCapacity == 0) {
    // The layout follows whether the mesh has uvs; the store is made anew for it.
    GLsizei stride = uvs ? sizeof(PackedVertexUV) : sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
    if (uvs) {
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    } else {
      glDisableVertexAttribArray(2);
    }
    withUVs = uvs;
    vboCapacity = 0;
  }

  std::vector<PackedVertex> plain;
  std::vector<PackedVertexUV> textured;
  const void* data = nullptr;
  size_t vboBytes = 0;
  if (uvs) {
    textured = Pack<PackedVertexUV>(mesh);
    data = textured.data();
    vboBytes = textured.size() * sizeof(PackedVertexUV);
  } else {
    plain = Pack<PackedVertex>(mesh);
    data = plain.data();
    vboBytes = plain.size() * sizeof(PackedVertex);
  }
  size_t iboBytes = triangles.size() * sizeof(uint32_t);
  // Reuse the buffer store when it is large enough; a mesh refilled with similar
  // geometry then costs one copy and no reallocation.
  if (vboBytes > vboCapacity) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), data, GL_STATIC_DRAW);
    vboCapacity = vboBytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), data);
  }
  if (iboBytes > iboCapacity) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), triangles.data(), GL_STATIC_DRAW);
    iboCapacity = iboBytes;
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), triangles.data());
  }
  mesh.AfterUpload();
  return true;
}

}  // namespace engine
