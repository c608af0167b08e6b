// engine/storage content checksums: SHA-256 over OpenSSL, for records that must notice
// a file that was changed or cut short (archive manifests).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class ContentHash {
 public:
  // The SHA-256 of bytes as 64 lower-case hexadecimal digits.
  static std::string Sha256Hex(std::string_view bytes);
};

}  // namespace engine
