/*
 * Turns picture bytes into tightly packed RGB no larger than the asked side. WebP goes through
 * libwebp and the rest through the engine's codec, but both paths take the same steps: read the
 * size, refuse what is too large, decode scaled down, then lay the pixels over white. Each failure
 * sets error, and the source size stays filled in once the header has been read.
 */
#include "app/import/PictureDecoder.h"

#include <algorithm>
#include <cstring>

#include <webp/decode.h>

#include "app/common/Translate.h"
#include "engine/render/image_codec.h"

namespace {

bool IsWebP(std::span<const uint8_t> bytes) {
  // Bytes 4 to 7 hold the RIFF size, which varies, so they are skipped. The length test keeps both
  // comparisons inside the data.
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

// The side limit comes from the constant but "50 megapixels" is plain text, so it must be changed
// along with kMaxPixels.
std::string SizeError(long long width, long long height) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than a photo import takes (at most " + std::to_string(PictureDecoder::kMaxSide) +
         " pixels a side and 50 megapixels)";
}

// Both limits matter: 8192 x 8192 passes the side test but has 67,108,864 pixels and is refused,
// while 8000 x 6000 passes. In long long the product of two int sizes cannot overflow.
bool TooLarge(long long width, long long height) {
  return width > PictureDecoder::kMaxSide || height > PictureDecoder::kMaxSide ||
         width * height > PictureDecoder::kMaxPixels;
}

// RGB over white from 3 or 4 channels.
std::vector<uint8_t> OverWhite(const std::vector<uint8_t>& pixels, int channels, size_t count) {
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (channels == 4) {
      int a = pixels[4 * i + 3];
      // Adding 127 rounds to the nearest value instead of down. Black at alpha 128 gives (0 + 255
      // * 127 + 127) / 255 = 127.
      for (int k = 0; k < 3; ++k) rgb[3 * i + k] = static_cast<uint8_t>((pixels[4 * i + k] * a + 255 * (255 - a) + 127) / 255);
    } else {
      for (int k = 0; k < 3; ++k) rgb[3 * i + k] = pixels[3 * i + k];
    }
  }
  return rgb;
}

PictureDecoder::Result DecodeWebP(std::span<const uint8_t> bytes, int maxSide) {
  PictureDecoder::Result result;
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
    result.error = TrNoop("the WebP picture is damaged or cut short");
    return result;
  }
  int width = config.input.width, height = config.input.height;
  result.sourceWidth = width, result.sourceHeight = height;
  if (TooLarge(width, height)) {
    result.error = SizeError(width, height);
    return result;
  }
  // The cap of 1 means a small picture is never enlarged. 4000 x 3000 with maxSide 1000 gives
  // 0.25, so 1000 x 750.
  double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(width, height));
  if (scale < 1.0) {
    config.options.use_scaling = 1;
    config.options.scaled_width = std::max(1, static_cast<int>(width * scale + 0.5));
    // At least 1, as a very thin picture would round to nothing: 8000 x 3 at scale 0.125 gives 0
    // rows.
    config.options.scaled_height = std::max(1, static_cast<int>(height * scale + 0.5));
  }
  config.output.colorspace = MODE_RGBA;
  if (WebPDecode(bytes.data(), bytes.size(), &config) != VP8_STATUS_OK) {
    WebPFreeDecBuffer(&config.output);
    result.error = TrNoop("the WebP picture is damaged or cut short");
    return result;
  }
  // From here on the size is the scaled one, taken from the decoder's output.
  result.width = config.output.width, result.height = config.output.height;
  size_t count = static_cast<size_t>(result.width) * result.height;
  const WebPRGBABuffer& rgba = config.output.u.RGBA;
  std::vector<uint8_t> pixels(count * 4);
  // Copied row by row because the stride may be longer than the pixels of a row.
  for (int y = 0; y < result.height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * result.width * 4, rgba.rgba + static_cast<size_t>(y) * rgba.stride,
                static_cast<size_t>(result.width) * 4);
  // The buffer belongs to libwebp and is released only after the copy; the failure path above
  // releases it too.
  WebPFreeDecBuffer(&config.output);
  result.rgb = OverWhite(pixels, 4, count);
  return result;
}

}  // namespace

// Compares only the opening bytes, so a match does not mean that the picture can be decoded.
bool PictureDecoder::LooksLikePicture(std::span<const uint8_t> bytes) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) return true;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return true;
  return IsWebP(bytes);
}

PictureDecoder::Result PictureDecoder::Decode(std::span<const uint8_t> bytes, int maxSide) {
  if (IsWebP(bytes)) return DecodeWebP(bytes, maxSide);
  Result result;
  int width = 0, height = 0;
  if (!engine::ImageCodec::ReadSize(bytes, width, height)) {
    // The signature picks the message: a known one with an unreadable header means damage,
    // otherwise it is the wrong kind of file.
    result.error = LooksLikePicture(bytes) ? TrNoop("the picture is damaged or cut short")
                                           : TrNoop("the file is not a PNG, JPEG or WebP picture");
    return result;
  }
  result.sourceWidth = width, result.sourceHeight = height;
  if (TooLarge(width, height)) {
    result.error = SizeError(width, height);
    return result;
  }
  engine::ImageDecodeResult decoded = engine::ImageCodec::DecodeToFit(bytes, maxSide, maxSide);
  if (!decoded.Ok()) {
    // The codec may refuse on size by itself, even after TooLarge has let the picture through.
    result.error = decoded.error == engine::ImageError::TooLarge ? SizeError(width, height)
                                                                  : TrNoop("the picture is damaged or cut short");
    return result;
  }
  result.width = decoded.image.width, result.height = decoded.image.height;
  size_t count = static_cast<size_t>(result.width) * result.height;
  // OverWhite reads at least three bytes per pixel, so a one-channel image would make it run past
  // the end.
  if (decoded.image.channels != 3 && decoded.image.channels != 4) {
    result.error = TrNoop("the picture's pixel format cannot be read");
    return result;
  }
  result.rgb = OverWhite(decoded.image.pixels, decoded.image.channels, count);
  return result;
}
