/*
 * Draws game numbers from one shared generator, seeded from random_device until SetSeed replaces
 * it, and fills strong bytes through getrandom.
 */
#include "engine/core/random.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

#include "engine/core/log.h"

namespace engine {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

void Random::SetSeed(uint32_t startValue) { Generator() = std::mt19937(startValue); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, so Range(0, 3) draws from 0 to 2. The subtraction can't
  // overflow, as maxExclusive is above minInclusive here.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
  return dist(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::StrongBytes(uint8_t* buffer, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    // getrandom may return fewer bytes than asked, so each pass continues at filled; a call
    // interrupted by a signal is simply repeated.
    ssize_t got = getrandom(buffer + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      Log::Error("[Random] The system random source failed; using the seeded generator");
      for (; filled < size; ++filled) buffer[filled] = static_cast<uint8_t>(Generator()());
      return;
    }
    filled += static_cast<size_t>(got);
  }
}

}  // namespace engine
