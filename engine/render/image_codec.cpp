/*
 * Turns PNG or JPEG bytes into pixels, encodes pixels as PNG and shrinks pictures by averaging.
 * The format is found by testing the bytes themselves, PNG first, and the matching decoder gets
 * them together with the size limits. WithinLimits judges a size against those limits and writes
 * the refusal into the result. Decoding to a box leaves the reduction to the PNG decoder, while a
 * JPEG gets a last pass through ScaleToFit.
 */
#include "engine/render/image_codec.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/render/detail/image_formats.h"

namespace engine {

const char* ImageErrorName(ImageError error) {
  switch (error) {
    case ImageError::None: return "none";
    case ImageError::Empty: return "empty";
    case ImageError::UnknownFormat: return "unknown format";
    case ImageError::TooLarge: return "too large";
    case ImageError::Corrupt: return "corrupt";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "unknown";
}

ImageLimits ImageLimits::FromSettings() {
  ImageLimits limits;
  limits.maxWidth = Settings::GetInt("image.maxWidth", 8192);
  limits.maxHeight = Settings::GetInt("image.maxHeight", 8192);
  if (limits.maxWidth < 1) limits.maxWidth = 8192;
  if (limits.maxHeight < 1) limits.maxHeight = 8192;
  // The default comes from the sides after their own correction, so sides of 100 and 50 give 5000
  // pixels. A side or pixel count below 1 counts as unset.
  limits.maxPixels = Settings::GetInt("image.maxPixels", limits.maxWidth * limits.maxHeight);
  if (limits.maxPixels < 1) limits.maxPixels = limits.maxWidth * limits.maxHeight;
  return limits;
}

namespace render::detail {

// Leaves result untouched when the size is accepted. A zero side is reported as Corrupt rather
// than TooLarge.
bool WithinLimits(unsigned long long width, unsigned long long height, const ImageLimits& limits,
                  ImageDecodeResult& result) {
  if (width == 0 || height == 0) {
    result.error = ImageError::Corrupt;
    result.message = "picture has no pixels";
    return false;
  }
  // The sides are tested before the product, so width * height is computed only for sides already
  // within their limits. Huge sides from a header therefore cannot wrap round to a small pixel
  // count.
  if (width <= static_cast<unsigned long long>(limits.maxWidth) &&
      height <= static_cast<unsigned long long>(limits.maxHeight) &&
      width * height <= static_cast<unsigned long long>(limits.maxPixels))
    return true;
  result.error = ImageError::TooLarge;
  result.message = "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is above the limit of " + std::to_string(limits.maxWidth) + " x " +
                   std::to_string(limits.maxHeight) + " (" + std::to_string(limits.maxPixels) + " pixels)";
  return false;
}

}  // namespace render::detail

ImageDecodeResult ImageCodec::Decode(std::span<const uint8_t> bytes) {
  return Decode(bytes, ImageLimits::FromSettings());
}

ImageDecodeResult ImageCodec::Decode(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.empty()) return {ImageError::Empty, "no picture data", {}};
  if (render::detail::IsPng(bytes)) return render::detail::DecodePng(bytes, limits, false);
  if (render::detail::IsJpeg(bytes)) return render::detail::DecodeJpeg(bytes, limits, false);
  return {ImageError::UnknownFormat, "picture is neither PNG nor JPEG", {}};
}

ImageDecodeResult ImageCodec::DecodeToFit(std::span<const uint8_t> bytes, int maxWidth, int maxHeight) {
  // A box without area means no fitting: the picture is decoded at full size.
  if (maxWidth <= 0 || maxHeight <= 0) return Decode(bytes);
  ImageLimits limits = ImageLimits::FromSettings();
  if (bytes.empty()) return {ImageError::Empty, "no picture data", {}};
  if (render::detail::IsPng(bytes)) return render::detail::DecodePngToFit(bytes, limits, maxWidth, maxHeight);
  if (render::detail::IsJpeg(bytes)) {
    ImageDecodeResult result = render::detail::DecodeJpegToFit(bytes, limits, false, maxWidth, maxHeight);
    // libjpeg scales only by fixed ratios, so its picture can still be larger than the box;
    // ScaleToFit does the rest and returns a picture that already fits unchanged.
    if (result.Ok()) result.image = ScaleToFit(std::move(result.image), maxWidth, maxHeight);
    return result;
  }
  return {ImageError::UnknownFormat, "picture is neither PNG nor JPEG", {}};
}

bool ImageCodec::ReadSize(std::span<const uint8_t> bytes, int& width, int& height) {
  // The configured limits do not apply here, so a picture too large to decode can still be
  // measured. Two sides of 2^31 multiply to exactly 2^62, so the pixel limit refuses nothing the
  // side limits accept, and the product fits in 64 bits. On failure width and height keep their
  // old values.
  ImageLimits unlimited{1LL << 31, 1LL << 31, 1LL << 62};
  ImageDecodeResult result;
  if (render::detail::IsPng(bytes)) result = render::detail::DecodePng(bytes, unlimited, true);
  else if (render::detail::IsJpeg(bytes)) result = render::detail::DecodeJpeg(bytes, unlimited, true);
  else return false;
  if (!result.Ok()) return false;
  width = result.image.width;
  height = result.image.height;
  return true;
}

std::vector<uint8_t> ImageCodec::EncodePng(std::span<const uint8_t> pixels, int width, int height, int channels) {
  return render::detail::EncodePngRows(pixels, width, height, channels);
}

DecodedImage ImageCodec::ScaleToFit(DecodedImage image, int maxWidth, int maxHeight) {
  if (image.width <= 0 || image.height <= 0 || maxWidth <= 0 || maxHeight <= 0) return image;
  if (image.width <= maxWidth && image.height <= maxHeight) return image;
  // The smaller ratio makes both sides fit: 4000 x 1000 into 1000 x 1000 gives 0.25, hence 1000 x
  // 250. The clamp keeps thin pictures from vanishing: 4096 x 2 into 64 x 64 gives a height of
  // 0.03, which truncates to 0 and becomes 1.
  double factor = std::min(double(maxWidth) / image.width, double(maxHeight) / image.height);
  int width = std::clamp(static_cast<int>(image.width * factor), 1, maxWidth);
  int height = std::clamp(static_cast<int>(image.height * factor), 1, maxHeight);
  const size_t channels = static_cast<size_t>(image.channels);
  DecodedImage out{width, height, image.channels, std::vector<uint8_t>(static_cast<size_t>(width) * height * channels)};
  // The source columns and rows each new pixel covers: [first, last).
  auto span = [](int index, int from, int to) {
    // Neighbouring ranges meet without gap or overlap: 10 columns into 4 give [0,2), [2,5), [5,7)
    // and [7,10). The products are taken in 64 bits, and a range holds at least one pixel, so the
    // count divided by below is not zero.
    int first = static_cast<int>(static_cast<long long>(index) * from / to);
    int last = static_cast<int>(static_cast<long long>(index + 1) * from / to);
    return std::pair{first, std::max(last, first + 1)};
  };
  std::vector<uint32_t> sums(channels);
  for (int y = 0; y < height; ++y) {
    auto [top, bottom] = span(y, image.height, height);
    for (int x = 0; x < width; ++x) {
      auto [left, right] = span(x, image.width, width);
      std::fill(sums.begin(), sums.end(), 0u);
      for (int sy = top; sy < bottom; ++sy) {
        // Rows are taken as tightly packed, with no padding between them.
        const uint8_t* row = image.pixels.data() + (static_cast<size_t>(sy) * image.width + left) * channels;
        for (int sx = left; sx < right; ++sx, row += channels)
          for (size_t c = 0; c < channels; ++c) sums[c] += row[c];
      }
      uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      uint8_t* target = out.pixels.data() + (static_cast<size_t>(y) * width + x) * channels;
      // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2,
      // where plain division gives 1.
      for (size_t c = 0; c < channels; ++c) target[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace engine
