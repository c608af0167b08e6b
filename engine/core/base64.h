// Standard Base64 (RFC 4648 alphabet) for pictures embedded in text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
 public:
  // Encodes with padding and no line breaks.
  static std::string Encode(std::span<const uint8_t> bytes);
  // Decodes; white space (line breaks inside long data) is skipped and padding is
  // optional. Nothing for a character outside the alphabet or a dangling last digit.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
