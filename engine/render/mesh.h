// Triangle geometry in an object's local space: positions, per-vertex colours and uvs,
// and three indices per triangle. Shared by renderers and colliders through
// std::shared_ptr. The GPU copy is made on first draw and refreshed only after a
// change, so a mesh that does not change costs no upload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

namespace render::detail {
class GpuMesh;
}

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  static std::shared_ptr<Mesh> Create(std::string name = {});

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  // Setting the positions recalculates the bounds. Colours and uvs shorter than the
  // positions are padded (white, zero) when drawn.
  void SetVertices(std::vector<Vector3> positions);
  void SetColors(std::vector<Color> values);
  void SetUVs(std::vector<Vector2> values);
  // Indices that point past the vertex list are refused with a log line.
  void SetTriangles(std::vector<uint32_t> indices);
  void Clear();

  const std::vector<Vector3>& Vertices() const { return vertices; }
  const std::vector<Color>& Colors() const { return colors; }
  const std::vector<Vector2>& UVs() const { return uvs; }
  const std::vector<uint32_t>& Triangles() const { return triangles; }
  size_t VertexCount() const { return vertices.size(); }
  // Some vertex colour is not fully opaque (set by SetColors); the renderer draws
  // meshes without it, in opaque colours, with blending off.
  bool HasTranslucentColors() const { return translucent; }

  // Local-space bounds of the vertices (recomputed by SetVertices).
  const Bounds& GetBounds() const { return bounds; }
  void SetBounds(const Bounds& value) { bounds = value; }
  void RecalculateBounds();

  // Bumped by every change; the GPU copy follows it.
  uint64_t Version() const { return version; }
  render::detail::GpuMesh& Gpu() const;

 private:
  void Changed();

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;
  Bounds bounds;
  uint64_t version;
  bool translucent = false;
  mutable std::unique_ptr<render::detail::GpuMesh> gpu;
};

}  // namespace engine
