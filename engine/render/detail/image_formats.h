// Internal: the per-format decoders behind ImageCodec.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/image_codec.h"

namespace engine::render::detail {

bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);
// With headerOnly only the size and channels are filled.
ImageDecodeResult DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly);
ImageDecodeResult DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly);
// Decoded to fit maxWidth x maxHeight without holding the whole picture (see
// ImageCodec::DecodeToFit); the JPEG one may come out up to twice the fit, reduced after.
ImageDecodeResult DecodePngToFit(std::span<const uint8_t> bytes, const ImageLimits& limits, int maxWidth,
                                 int maxHeight);
ImageDecodeResult DecodeJpegToFit(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly,
                                  int fitWidth, int fitHeight);
std::vector<uint8_t> EncodePngRows(std::span<const uint8_t> pixels, int width, int height, int channels);
// False, with result filled (TooLarge), when the PNG's image stream inflates to more
// than its header's size calls for, or its text and profile chunks to more than a few
// megabytes: counted in scratch space before libpng inflates anything.
bool InflatesWithinHeader(std::span<const uint8_t> bytes, ImageDecodeResult& result);
// Fills result with TooLarge and returns false when the size is above the limits.
bool WithinLimits(unsigned long long width, unsigned long long height, const ImageLimits& limits,
                  ImageDecodeResult& result);

}  // namespace engine::render::detail
