// Internal to engine/render: stamps for meshes, materials and textures. Every change
// takes a new value from one process-wide counter, so a stamp never repeats, even
// for a new object that lands at the address of a freed one. A second count moves
// with every change of what renderers draw (their meshes and materials, and which
// mesh, material or sprite a renderer uses), but not with textures: the renderer
// stamps its own targets every frame, and a moving camera's cache asks whether any
// shape changed without looking at every one of them.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine::render::detail {

struct ChangeCounts {
  std::atomic<uint64_t> stamps{0};
  std::atomic<uint64_t> drawn{0};
};

inline ChangeCounts& Counts() {
  static ChangeCounts counts;
  return counts;
}

// A stamp for a mesh or material (a change of what renderers draw).
inline uint64_t NextChangeStamp() {
  ++Counts().drawn;
  return ++Counts().stamps;
}

// A stamp for a texture's contents.
inline uint64_t NextTextureStamp() { return ++Counts().stamps; }

// A renderer now draws another mesh, material or sprite.
inline void MarkDrawnChanged() { ++Counts().drawn; }

// Moves with every mesh or material change and every MarkDrawnChanged.
inline uint64_t DrawnChangeCount() { return Counts().drawn.load(std::memory_order_relaxed); }

}  // namespace engine::render::detail
