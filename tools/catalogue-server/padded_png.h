#pragma once

#include <cstddef>
#include <string>

namespace catalogue {

// A valid 1 x 1 grey PNG file of exactly a chosen size: the extra bytes sit in a private
// ancillary chunk that decoders skip. The test hooks use it to send pictures just below
// and just above a size limit.
class PaddedPng {
 public:
  static constexpr size_t kMinimumSize = 82;
  // The file, or an empty string when size is below kMinimumSize.
  static std::string Make(size_t size);
};

}  // namespace catalogue
