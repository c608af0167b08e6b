// PNG and JPEG decoding and PNG encoding (libpng, libjpeg-turbo). A decode reads the
// header first and refuses a picture above the size limits before decoding any pixel;
// a failure comes back as an ImageError with a one-line message for the log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Why a picture could not be decoded.
enum class ImageError {
  None = 0,
  Empty,          // no bytes at all
  UnknownFormat,  // neither PNG nor JPEG
  TooLarge,       // above the size limit; refused before decoding
  Corrupt,        // bad or truncated data
};

const char* ImageErrorName(ImageError error);

// A decoded picture: rows top row first, 3 (RGB) or 4 (RGBA) bytes per pixel.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;
};

struct ImageDecodeResult {
  ImageError error = ImageError::None;
  std::string message;  // one line for the log; empty on success
  DecodedImage image;
  bool Ok() const { return error == ImageError::None; }
};

// Size limit for decoding: settings "image.maxWidth" and "image.maxHeight" (8192
// each by default) and "image.maxPixels" (their product by default).
struct ImageLimits {
  long long maxWidth = 8192;
  long long maxHeight = 8192;
  long long maxPixels = 8192LL * 8192LL;
  static ImageLimits FromSettings();
};

class ImageCodec {
 public:
  static ImageDecodeResult Decode(std::span<const uint8_t> bytes);
  static ImageDecodeResult Decode(std::span<const uint8_t> bytes, const ImageLimits& limits);
  // Decodes the picture at most maxWidth x maxHeight (aspect kept, pixels averaged as
  // ScaleToFit does) without ever holding it whole: a JPEG is decoded scaled down by
  // libjpeg, a PNG's rows are read one at a time and reduced as they come (an
  // interlaced PNG is decoded whole first). The size limits apply to the source.
  static ImageDecodeResult DecodeToFit(std::span<const uint8_t> bytes, int maxWidth, int maxHeight);
  // Reads only the size; false when the header is not a PNG or JPEG header.
  static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height);
  // The picture scaled down to fit maxWidth x maxHeight, aspect kept, each new pixel
  // the average of the pixels it covers; a picture that fits is returned as it is.
  static DecodedImage ScaleToFit(DecodedImage image, int maxWidth, int maxHeight);
  // Encodes rows (top row first) of 1, 3 or 4 channels; empty on failure.
  static std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int width, int height, int channels);
};

}  // namespace engine
