// A small deterministic generator (xoshiro256** started from SplitMix64): the same key
// gives the same sequence on every machine and compiler, unlike the standard
// distributions, whose output the library may choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

class KeyedRandom {
 public:
  explicit KeyedRandom(uint64_t key);

  uint64_t Next();
  // Uniform in [0, 1).
  double Unit();
  double Uniform(double low, double high) { return low + (high - low) * Unit(); }
  // Uniform integer in [low, high] (inclusive).
  int Int(int low, int high);
  bool Chance(double probability) { return Unit() < probability; }
  // Roughly normal (sum of uniforms), mean 0, deviation 1.
  double Gaussian();
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }
  // A new generator for a sub-part, so adding draws in one part leaves the others alone.
  KeyedRandom Fork(uint64_t salt);

 private:
  uint64_t state[4];
};

}  // namespace artgen
