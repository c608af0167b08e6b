#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Decodes an imported photo (PNG, JPEG or WebP) straight to the working size of the
// photo import, over white where it is transparent. The header is read first: a picture
// above the limits (a huge image, a decompression bomb that claims a huge size) is
// refused before any pixel is decoded, and a truncated or damaged file is refused with
// one line saying so.
class PictureDecoder {
 public:
  static constexpr long long kMaxSide = 8192;  // the engine's own decoding limit
  static constexpr long long kMaxPixels = 50'000'000;  // a 48-megapixel camera fits

  struct Result {
    std::string error;  // one line for the player; empty on success
    int width = 0, height = 0;
    int sourceWidth = 0, sourceHeight = 0;
    std::vector<uint8_t> rgb;
    bool Ok() const { return error.empty(); }
  };
  static bool LooksLikePicture(std::span<const uint8_t> bytes);
  static Result Decode(std::span<const uint8_t> bytes, int maxSide);
};
