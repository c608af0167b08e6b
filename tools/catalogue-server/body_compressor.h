// Compressed copies of an answer, made once when the catalogue is loaded so that no
// request pays for compression.
#pragma once

#include <string>
#include <string_view>

namespace catalogue {

class BodyCompressor {
 public:
  // gzip (RFC 1952) at a zlib level 1..9; empty when zlib fails.
  static std::string Gzip(std::string_view text, int level);
  // brotli at a quality 0..11; empty when the encoder fails.
  static std::string Brotli(std::string_view text, int quality);
};

}  // namespace catalogue
