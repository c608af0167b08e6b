// Triangle geometry in an object's local space: positions, per-vertex colours and uvs,
// and three indices per triangle. Shared by renderers and colliders through
// std::shared_ptr. The GPU copy is made on first draw and refreshed only after a
// change, so a mesh that does not change costs no upload.
//
// Memory: colours that are all equal are kept once, not per vertex; positions and
// indices are immutable buffers that a collider can share instead of copying; and a
// mesh given a refill source lets its CPU copy go once the GPU has it, asking the
// source for it again only when the GPU copy must be made anew (a new context).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/gpu_mesh.h"

namespace engine {

class Mesh {
 public:
  using PositionBuffer = std::shared_ptr<const std::vector<Vector3>>;
  using IndexBuffer = std::shared_ptr<const std::vector<uint32_t>>;
  // Puts the geometry back into the mesh (SetVertices and the others); it must give
  // what the mesh held when its copy was let go.
  using Refill = std::function<void(Mesh&)>;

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

  // Reading the geometry of a released mesh brings it back from its refill source
  // first (see ReleaseAfterUpload); it goes again after the next upload.
  const std::vector<Vector3>& Vertices() const;
  const std::vector<Vector2>& UVs() const;
  const std::vector<uint32_t>& Triangles() const;
  // The buffers themselves, for a collider that keeps them (null when empty).
  const PositionBuffer& SharedVertices() const { return vertices; }
  const IndexBuffer& SharedTriangles() const { return triangles; }
  // One colour per vertex as set (the uniform colour repeated when all were equal).
  std::vector<Color> Colors() const;
  // The colour of vertex i as drawn: white past the colours set.
  Color ColorAt(size_t i) const;
  // Counts survive letting the CPU copy go.
  size_t VertexCount() const { return vertexCount; }
  size_t IndexCount() const { return indexCount; }
  size_t ColorCount() const { return colorCount; }
  // Some vertex colour is not fully opaque (set by SetColors); the renderer draws
  // meshes without it, in opaque colours, with blending off.
  bool HasTranslucentColors() const { return translucent; }

  // Local-space bounds of the vertices (recomputed by SetVertices).
  const Bounds& GetBounds() const { return bounds; }
  void SetBounds(const Bounds& value) { bounds = value; }
  void RecalculateBounds();

  // From the next upload on, the CPU copy (positions, colours, uvs, indices) is let go
  // once the GPU has it; refill brings it back whenever the GPU copy is made again.
  // Buffers shared with a collider stay with it. Any later Set* keeps the release on.
  void ReleaseAfterUpload(Refill refill);
  // Whether the CPU copy is let go at this moment.
  bool IsCpuCopyReleased() const { return released; }
  // Bytes of the CPU copy held by this mesh (shared buffers counted whole).
  size_t CpuBytes() const;

  // Bumped by every change; the GPU copy follows it.
  uint64_t Version() const { return version; }
  // The GPU copy; its Prepare() refills and releases the CPU copy around an upload.
  GpuMesh& Gpu() const;

 private:
  friend class GpuMesh;

  void Changed();
  // Brings a released CPU copy back from the refill source, keeping the version (the
  // content is the same).
  void RestoreCpuCopy() const;
  // Lets the CPU copy go when a refill source is set and the GPU holds it.
  void AfterUpload() const;

  std::string name;
  mutable PositionBuffer vertices;
  mutable std::vector<Color> colors;  // empty when every colour is uniformColor
  Color uniformColor = Color::White();
  mutable std::vector<Vector2> uvs;
  mutable IndexBuffer triangles;
  size_t vertexCount = 0, indexCount = 0, colorCount = 0;
  Bounds bounds;
  uint64_t version;
  bool translucent = false;
  mutable bool released = false;
  Refill refill;
  mutable GpuMesh gpu;  // held in the mesh: one block fewer per drawn mesh
};

}  // namespace engine
