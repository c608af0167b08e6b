/*
 * Holds a mesh's geometry on the CPU under a version stamp, which GpuMesh compares with the one it
 * last uploaded. Setters and Clear renew the stamp. With a refill function set, AfterUpload drops
 * the arrays, and accessors and setters call RestoreCpuCopy first to bring them back. Vertices
 * must be set before the triangles that index them.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/change_stamp.h"
#include "engine/render/gpu_mesh.h"

namespace engine {
namespace {

// Null arrays stand for empty ones; the accessors return references to these instead.
const std::vector<Vector3> kNoVertices;
const std::vector<uint32_t> kNoIndices;

}  // namespace

Mesh::Mesh() : version(render::detail::NextChangeStamp()) {}
Mesh::Mesh(std::string name) : name(std::move(name)), version(render::detail::NextChangeStamp()) {}

void Mesh::Changed() { version = render::detail::NextChangeStamp(); }
Mesh::~Mesh() = default;

std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

// The reference lasts only until the array is replaced, cleared or released after an upload.
const std::vector<Vector3>& Mesh::Vertices() const {
  RestoreCpuCopy();
  return vertices ? *vertices : kNoVertices;
}

const std::vector<Vector2>& Mesh::UVs() const {
  RestoreCpuCopy();
  return uvs;
}

const std::vector<uint32_t>& Mesh::Triangles() const {
  RestoreCpuCopy();
  return triangles ? *triangles : kNoIndices;
}

void Mesh::SetVertices(std::vector<Vector3> positions) {
  RestoreCpuCopy();
  vertexCount = positions.size();
  vertices = positions.empty() ? nullptr : std::make_shared<const std::vector<Vector3>>(std::move(positions));
  RecalculateBounds();
  Changed();
}

void Mesh::SetColors(std::vector<Color> values) {
  RestoreCpuCopy();
  colorCount = values.size();
  // Written as a negation so that a NaN alpha also counts as translucent.
  translucent = std::any_of(values.begin(), values.end(), [](const Color& c) { return !(c.a >= 1.0f); });
  // Four equal colours are stored as one, with colorCount still 4; Colors() expands them again.
  bool uniform = !values.empty() &&
                 std::all_of(values.begin(), values.end(), [&](const Color& c) { return c == values.front(); });
  if (uniform) {
    // A solid fill or a stroke: one colour for the whole mesh.
    uniformColor = values.front();
    colors.clear();
    colors.shrink_to_fit();
  } else {
    uniformColor = Color::White();
    colors = std::move(values);
  }
  Changed();
}

std::vector<Color> Mesh::Colors() const {
  RestoreCpuCopy();
  if (!colors.empty()) return colors;
  return std::vector<Color>(colorCount, uniformColor);
}

Color Mesh::ColorAt(size_t i) const {
  // Vertices beyond the given colours are white. The count survives a release, so this answer
  // needs no refill.
  if (i >= colorCount) return Color::White();
  RestoreCpuCopy();
  return colors.empty() ? uniformColor : colors[i];
}

void Mesh::SetUVs(std::vector<Vector2> values) {
  RestoreCpuCopy();
  uvs = std::move(values);
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
  RestoreCpuCopy();
  // Indices are checked before anything is stored, so a refused list leaves the earlier triangles
  // in place. With 4 vertices, index 3 passes and 4 does not.
  for (uint32_t index : indices) {
    if (index >= vertexCount) {
      Log::Error("[Render] Mesh '" + name + "': triangle index " + std::to_string(index) + " is past its " +
                 std::to_string(vertexCount) + " vertices; triangles not set");
      return;
    }
  }
  if (indices.size() % 3 != 0) {
    Log::Warning("[Render] Mesh '" + name + "': " + std::to_string(indices.size()) +
                 " indices is not a whole number of triangles; the rest is dropped");
    // For 8 indices the remainder is 2, so 6 are kept.
    indices.resize(indices.size() - indices.size() % 3);
  }
  indexCount = indices.size();
  triangles = indices.empty() ? nullptr : std::make_shared<const std::vector<uint32_t>>(std::move(indices));
  Changed();
}

void Mesh::Clear() {
  // Dropping the flag without a restore avoids running the refill for contents about to be
  // discarded. The refill function itself stays set.
  released = false;
  vertices.reset();
  colors = {};
  uniformColor = Color::White();
  translucent = false;
  uvs = {};
  triangles.reset();
  vertexCount = indexCount = colorCount = 0;
  bounds = Bounds();
  Changed();
}

void Mesh::RecalculateBounds() {
  RestoreCpuCopy();
  if (!vertices || vertices->empty()) {
    bounds = Bounds();
    return;
  }
  // Starting from a vertex rather than zero keeps the origin out of the box.
  Vector3 lo = vertices->front(), hi = vertices->front();
  for (const Vector3& v : *vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds = Bounds::MinMax(lo, hi);
}

// The current contents are restored through the old refill before it is replaced. The stamp does
// not move, so a mesh already uploaded keeps its arrays until its next upload.
void Mesh::ReleaseAfterUpload(Refill source) {
  RestoreCpuCopy();
  refill = std::move(source);
}

// Does not restore a released mesh, so measuring costs no memory.
size_t Mesh::CpuBytes() const {
  size_t bytes = colors.capacity() * sizeof(Color) + uvs.capacity() * sizeof(Vector2);
  if (vertices) bytes += vertices->capacity() * sizeof(Vector3);
  if (triangles) bytes += triangles->capacity() * sizeof(uint32_t);
  return bytes;
}

void Mesh::RestoreCpuCopy() const {
  if (!released) return;
  // Must be false before the refill runs, since the setters it calls come back here and would
  // recurse.
  released = false;
  Mesh& self = const_cast<Mesh&>(*this);
  uint64_t kept = version;
  Bounds keptBounds = bounds;
  self.Clear();
  refill(self);
  if (vertexCount == 0) Log::Warning("[Render] Mesh '" + name + "': its refill gave no geometry");
  // The refill's setters moved the stamp; putting it back stops a mere read from causing another
  // upload. The refill must therefore give the same geometry as before.
  self.version = kept;
  self.bounds = keptBounds;
}

void Mesh::AfterUpload() const {
  if (!refill || released || vertexCount == 0) return;
  // Counts, bounds, the uniform colour and the translucency flag stay.
  vertices.reset();
  triangles.reset();
  colors = {};
  uvs = {};
  released = true;
}

GpuMesh& Mesh::Gpu() const {
  return gpu;
}

}  // namespace engine
