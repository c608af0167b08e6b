/*
 * Keeps a mesh's vertices and indices in GL buffers and uploads them again only when the mesh's
 * version or the GL context changes. Prepare first checks the context, then the version, then
 * packs the mesh's separate arrays into one interleaved buffer. Its early return binds nothing, so
 * a caller binds VertexArray() itself before drawing IndexCount() indices.
 */
#include "engine/render/detail/gpu_mesh.h"

#include <cstring>
#include <vector>

#include "engine/render/detail/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh.h"

namespace engine::render::detail {
namespace {

// Interleaved vertex: position, colour (normalised bytes), uv: 24 bytes.
struct PackedVertex {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};
// The attribute pointers use this size as stride and the fixed offsets 12 (colour) and 16 (uv), so
// a new or moved field means changing them too.
static_assert(sizeof(PackedVertex) == 24);

}  // namespace

GpuMesh::~GpuMesh() {
  // Objects of a context that is gone went with it.
  if (!vao || contextId != GLContext::CurrentId()) return;
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

bool GpuMesh::Prepare(const Mesh& mesh) {
  // The old names mean nothing in a new context, so they are dropped without deleting. Zero
  // capacities force glBufferData, and version 0 forces an upload, since stamps from
  // NextChangeStamp start at 1.
  if (contextId != GLContext::CurrentId()) {
    contextId = GLContext::CurrentId();
    vao = vbo = ibo = 0;
    vboCapacity = iboCapacity = 0;
    uploadedVersion = 0;
  }
  if (uploadedVersion == mesh.Version()) return indexCount > 0;
  // Recorded before the empty check, so an unchanged empty mesh is turned away by the test above
  // on later calls.
  uploadedVersion = mesh.Version();
  const auto& positions = mesh.Vertices();
  const auto& triangles = mesh.Triangles();
  indexCount = static_cast<int>(triangles.size());
  if (indexCount == 0 || positions.empty()) {
    indexCount = 0;
    return false;
  }
  if (!vao) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<void*>(16));
  } else {
    // The vertex array brings its index buffer binding back with it, but not GL_ARRAY_BUFFER,
    // which has to be bound again for the upload.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
  }

  const auto& colors = mesh.Colors();
  const auto& uvs = mesh.UVs();
  std::vector<PackedVertex> packed(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    PackedVertex& p = packed[i];
    p.x = positions[i].x;
    p.y = positions[i].y;
    p.z = positions[i].z;
    // Vertices beyond the end of a short colour array become opaque white, and those beyond the
    // uvs get (0, 0).
    uint32_t rgba = i < colors.size() ? colors[i].ToRGBA32() : 0xFFFFFFFFu;
    p.r = static_cast<uint8_t>(rgba);  // ToRGBA32 keeps red in the low byte
    p.g = static_cast<uint8_t>(rgba >> 8);
    p.b = static_cast<uint8_t>(rgba >> 16);
    p.a = static_cast<uint8_t>(rgba >> 24);
    p.u = i < uvs.size() ? uvs[i].x : 0.0f;
    p.v = i < uvs.size() ? uvs[i].y : 0.0f;
  }
  size_t vboBytes = packed.size() * sizeof(PackedVertex);
  size_t iboBytes = triangles.size() * sizeof(uint32_t);
  // Reuse the buffer store when it is large enough; a mesh refilled with similar
  // geometry then costs one copy and no reallocation.
  if (vboBytes > vboCapacity) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), packed.data(), GL_STATIC_DRAW);
    vboCapacity = vboBytes;
  } else {
    // The capacity stays at its high mark: after 100 vertices (2400 bytes), a refill with 80
    // writes 1920 bytes here, and indexCount keeps stale indices from being drawn.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), packed.data());
  }
  if (iboBytes > iboCapacity) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), triangles.data(), GL_STATIC_DRAW);
    iboCapacity = iboBytes;
  } else {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), triangles.data());
  }
  return true;
}

}  // namespace engine::render::detail
