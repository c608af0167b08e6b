// Internal to engine/render: stamps for meshes, materials and textures. Every change
// takes a new value from one process-wide counter, so a stamp never repeats, even
// for a new object that lands at the address of a freed one.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine::render::detail {

inline uint64_t NextChangeStamp() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

}  // namespace engine::render::detail
