// Internal: the vertex arrays and buffers of small meshes that went, kept for the next
// meshes of the same GL context. A scene of thousands of shapes then goes without three
// driver deletions per shape, and the next scene takes the names instead of making new
// ones; spares beyond a few hundred go back to the driver a slice per frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::render::detail {

class SpareMeshBuffers {
 public:
  struct Names {
    uint32_t vao = 0, vbo = 0, ibo = 0;
  };
  // Meshes whose buffers hold more than this go back to the driver at once.
  static constexpr size_t kLargestKept = 64 * 1024;
  static constexpr size_t kKeep = 512;
  static constexpr size_t kDeletesPerFrame = 64;

  static bool Take(uint64_t context, Names& out);
  static void Give(uint64_t context, const Names& names);
  // Deletes up to kDeletesPerFrame spares of the current context beyond kKeep (with
  // everything = true: all of them, as its renderer goes).
  static void Trim(bool everything = false);
  // The context is gone, and its objects with it: its spares are dropped unseen.
  static void Forget(uint64_t context);
  static size_t Count(uint64_t context);
};

}  // namespace engine::render::detail
