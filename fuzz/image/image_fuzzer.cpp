// libFuzzer target: PNG and JPEG decoding of downloaded pictures and previews. The size
// read from the header and the decoded picture must agree, and a picture over the limit
// is refused before decoding (the limit is small here so the fuzzer explores rather
// than allocates).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  engine::ImageLimits limits;
  limits.maxWidth = 2048;
  limits.maxHeight = 2048;
  limits.maxPixels = 1024LL * 1024LL;
  engine::ImageDecodeResult result = engine::ImageCodec::Decode(bytes, limits);
  int width = 0, height = 0;
  bool sized = engine::ImageCodec::ReadSize(bytes, width, height);
  if (!result.Ok()) {
    if (result.message.empty()) std::abort();  // every failure has its line
    return 0;
  }
  const engine::DecodedImage& image = result.image;
  if (!sized || image.width != width || image.height != height) std::abort();
  if (image.width <= 0 || image.height <= 0 || image.width > limits.maxWidth || image.height > limits.maxHeight) std::abort();
  if (image.channels != 3 && image.channels != 4) std::abort();
  if (image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.channels)) std::abort();
  return 0;
}
