// Uniform draws for game choices (seedable, so a test run repeats) and strong bytes
// from the operating system for choices that must not be predictable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Random {
 public:
  static void SetSeed(uint32_t startValue);
  // A uniform integer in [minInclusive, maxExclusive); returns minInclusive when the
  // range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float Value();
  // Fills the buffer from the kernel's random source (never seeded).
  static void StrongBytes(uint8_t* buffer, size_t size);
};

}  // namespace engine
