// Standard Base64 (RFC 4648, with padding), for the embedded picture of a special artwork.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace artwork {

class Base64 {
 public:
  static std::string Encode(std::span<const uint8_t> bytes);
  // Nothing when the text holds a character outside the alphabet or bad padding.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace artwork
