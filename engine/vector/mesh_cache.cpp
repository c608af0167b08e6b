/*
 * Packs single-colour meshes into a byte string and restores them. A header of magic, version, key
 * and mesh count comes first, then for each mesh its colour, two counts, x/y pairs and indices.
 * Encode and Decode must keep the same order and field sizes, so a layout change needs a new
 * kVersion. Neither z, uvs nor bounds are stored: Decode sets z to 0 and does not fill the other
 * two.
 */
#include "engine/vector/mesh_cache.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace engine::vector {
namespace {

constexpr char kMagic[8] = {'N', 'B', 'M', 'E', 'S', 'H', '\r', '\n'};

template <typename T>
void Put(std::string& out, const T& value) {
  // Copies the value as it lies in memory, so T must be trivially copyable and the byte order is
  // that of the machine.
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The position never passes the end, so the subtraction in the size checks cannot wrap. A failed
// read changes neither the position nor the output.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes(bytes) {}
  template <typename T>
  bool Get(T& value) {
    if (bytes.size() - at < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool GetBlock(void* out, size_t size) {
    if (bytes.size() - at < size) return false;
    std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  }
  size_t Left() const { return bytes.size() - at; }

 private:
  std::string_view bytes;
  size_t at = 0;
};

}  // namespace

uint64_t MeshCache::Key(std::string_view source, std::string_view parameters) {
  uint64_t a = std::hash<std::string_view>{}(source), b = std::hash<std::string_view>{}(parameters);
  // The shifts of a make the mix depend on order, so source and parameters are not
  // interchangeable.
  return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2)) ^ (uint64_t(source.size()) << 1);
}

// Gives nothing when a mesh has differing vertex colours, since only one colour is stored for
// each, or when the output outgrows maxBytes.
std::optional<std::string> MeshCache::Encode(uint64_t key, const std::vector<MeshData>& meshes, size_t maxBytes) {
  std::string out;
  out.append(kMagic, sizeof kMagic);
  Put(out, kVersion);
  Put(out, key);
  Put(out, uint32_t(meshes.size()));
  for (const MeshData& mesh : meshes) {
    // A mesh without colours is stored as white.
    Color color = mesh.colors.empty() ? Color::White() : mesh.colors.front();
    for (const Color& c : mesh.colors)
      if (!(c == color)) return std::nullopt;
    Put(out, color);
    Put(out, uint32_t(mesh.positions.size()));
    Put(out, uint32_t(mesh.indices.size()));
    for (const Vector3& p : mesh.positions) {
      Put(out, p.x);
      Put(out, p.y);
    }
    out.append(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * sizeof(uint32_t));
    // Checked after each mesh, so the buffer may pass the limit by one mesh before the attempt is
    // dropped.
    if (out.size() > maxBytes) return std::nullopt;
  }
  return out;
}

// All or nothing: one failed check discards the meshes already read.
std::optional<std::vector<MeshData>> MeshCache::Decode(std::string_view bytes, uint64_t key) {
  Reader in(bytes);
  char magic[sizeof kMagic];
  uint32_t version = 0, count = 0;
  uint64_t stored = 0;
  if (!in.GetBlock(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (!in.Get(version) || version != kVersion || !in.Get(stored) || stored != key || !in.Get(count)) return std::nullopt;
  std::vector<MeshData> meshes;
  for (uint32_t m = 0; m < count; ++m) {
    Color color;
    uint32_t vertices = 0, indices = 0;
    if (!in.Get(color) || !in.Get(vertices) || !in.Get(indices)) return std::nullopt;
    // Checks the counts against the bytes left before anything is allocated. A vertex takes 8
    // bytes and an index 4: with 100 bytes left and 10 vertices, at most 20 / 4 = 5 indices fit.
    // The two GetBlock calls below rely on this and ignore their results.
    if (in.Left() / 8 < vertices || (in.Left() - size_t(vertices) * 8) / 4 < indices) return std::nullopt;
    MeshData mesh;
    mesh.positions.resize(vertices);
    std::vector<float> xy(size_t(vertices) * 2);
    in.GetBlock(xy.data(), xy.size() * sizeof(float));
    for (uint32_t v = 0; v < vertices; ++v) {
      float x = xy[size_t(v) * 2], y = xy[size_t(v) * 2 + 1];
      if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
      mesh.positions[v] = {x, y, 0};
    }
    mesh.colors.assign(vertices, color);
    mesh.indices.resize(indices);
    in.GetBlock(mesh.indices.data(), size_t(indices) * sizeof(uint32_t));
    // An index past the vertex list would make users of the mesh read out of range.
    for (uint32_t i : mesh.indices)
      if (i >= vertices) return std::nullopt;
    meshes.push_back(std::move(mesh));
  }
  // Leftover bytes mean that the counts do not describe the data.
  if (in.Left() != 0) return std::nullopt;
  return meshes;
}

}  // namespace engine::vector
