// engine/vector: a compact byte form of tessellated meshes, keyed by what they were
// made from, so a caller can keep them in a file and skip the tessellation next time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector/mesh_data.h"

namespace engine::vector {

class MeshCache {
 public:
  static constexpr uint32_t kVersion = 1;
  // A 64-bit key of the source text and the parameters that shaped the meshes.
  static uint64_t Key(std::string_view source, std::string_view parameters);
  // The bytes of meshes whose vertices each share one colour; nothing when a mesh has
  // several colours or uvs, or when the bytes would pass maxBytes.
  static std::optional<std::string> Encode(uint64_t key, const std::vector<MeshData>& meshes, size_t maxBytes);
  // The meshes of bytes written by Encode with this key and version; nothing for any
  // other bytes (foreign, truncated, another key or version, indices out of range).
  static std::optional<std::vector<MeshData>> Decode(std::string_view bytes, uint64_t key);
};

}  // namespace engine::vector
