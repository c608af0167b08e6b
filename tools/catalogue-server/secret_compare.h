#pragma once

#include <string_view>

namespace catalogue {

// Compares a presented secret with the expected one in time that depends only on the
// lengths, so the answer time tells nothing about how much of a guess was right.
class SecretCompare {
 public:
  static bool Equal(std::string_view presented, std::string_view expected);
};

}  // namespace catalogue
