// Internal to engine/render: a running signature of what a frame would draw, so that
// two frames can be told apart without keeping their contents. The bytes go in as
// 64-bit words (FNV-1a's constants, and a shift that folds the high half down after
// each multiply); every step is a bijection of the running value, so a change in any
// one word always changes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::render::detail {

constexpr uint64_t kSignatureStart = 14695981039346656037ull;  // FNV-1a offset basis

inline void AddToSignature(uint64_t& signature, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  auto mix = [&signature](uint64_t word) {
    signature = (signature ^ word) * 1099511628211ull;  // FNV-1a prime
    signature ^= signature >> 32;
  };
  for (; size >= sizeof(uint64_t); p += sizeof(uint64_t), size -= sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    mix(word);
  }
  if (size > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, size);
    mix(word ^ (static_cast<uint64_t>(size) << 56));  // the tail's length, so "a" and "a\0" differ
  }
}

}  // namespace engine::render::detail
