#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/change_stamp.h"
#include "engine/render/detail/gpu_mesh.h"

namespace engine {

Mesh::Mesh() : version(render::detail::NextChangeStamp()) {}
Mesh::Mesh(std::string name) : name(std::move(name)), version(render::detail::NextChangeStamp()) {}

void Mesh::Changed() { version = render::detail::NextChangeStamp(); }
Mesh::~Mesh() = default;

std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

void Mesh::SetVertices(std::vector<Vector3> positions) {
  vertices = std::move(positions);
  RecalculateBounds();
  Changed();
}

void Mesh::SetColors(std::vector<Color> values) {
  colors = std::move(values);
  translucent = std::any_of(colors.begin(), colors.end(), [](const Color& c) { return !(c.a >= 1.0f); });
  Changed();
}

void Mesh::SetUVs(std::vector<Vector2> values) {
  uvs = std::move(values);
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
  for (uint32_t index : indices) {
    if (index >= vertices.size()) {
      Log::Error("[Render] Mesh '" + name + "': triangle index " + std::to_string(index) + " is past its " +
                 std::to_string(vertices.size()) + " vertices; triangles not set");
      return;
    }
  }
  if (indices.size() % 3 != 0) {
    Log::Warning("[Render] Mesh '" + name + "': " + std::to_string(indices.size()) +
                 " indices is not a whole number of triangles; the rest is dropped");
    indices.resize(indices.size() - indices.size() % 3);
  }
  triangles = std::move(indices);
  Changed();
}

void Mesh::Clear() {
  vertices.clear();
  colors.clear();
  translucent = false;
  uvs.clear();
  triangles.clear();
  bounds = Bounds();
  Changed();
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds = Bounds::MinMax(lo, hi);
}

render::detail::GpuMesh& Mesh::Gpu() const {
  if (!gpu) gpu = std::make_unique<render::detail::GpuMesh>();
  return *gpu;
}

}  // namespace engine
