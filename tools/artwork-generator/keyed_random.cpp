/*
 * Produces a repeatable stream of numbers: the key is stretched into four state words, Next
 * advances them, and the other draws are built on Next. Results depend on the order of calls, so
 * an added or removed draw shifts what follows.
 */
#include "tools/artwork-generator/keyed_random.h"

namespace artgen {

namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

KeyedRandom::KeyedRandom(uint64_t key) {
  uint64_t x = key;
  for (uint64_t& s : state) s = SplitMix(x);
}

uint64_t KeyedRandom::Next() {
  uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
  uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = RotateLeft(state[3], 45);
  return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53, so the result
// never reaches 1.
double KeyedRandom::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

int KeyedRandom::Int(int low, int high) {
  // An empty or one-value range returns low without using up a draw.
  if (high <= low) return low;
  uint64_t span = static_cast<uint64_t>(high - low) + 1;
  return low + static_cast<int>(Next() % span);
}

double KeyedRandom::Gaussian() {
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) sum += Unit();
  // Six uniforms have mean 3 and variance 6/12, so subtracting 3 and scaling by the root of 2
  // gives deviation 1. Results stay within about 4.24 of zero.
  return (sum - 3.0) * 1.41421356;
}

KeyedRandom KeyedRandom::Fork(uint64_t salt) { return KeyedRandom(Next() ^ (salt * 0x2545F4914F6CDD1Dull)); }

}  // namespace artgen
