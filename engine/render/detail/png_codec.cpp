// PNG decoding and encoding through libpng's simplified API, which reports bad and
// truncated data as an error instead of aborting.
#include <png.h>

#include <cstring>

#include "engine/render/detail/image_formats.h"

namespace engine::render::detail {

bool IsPng(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

ImageDecodeResult DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly) {
  ImageDecodeResult result;
  // The size sits at a fixed place in the first chunk: check it before libpng
  // allocates or reads anything else.
  if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    auto read32 = [&](size_t at) {
      return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
             uint32_t(bytes[at + 3]);
    };
    if (!WithinLimits(read32(16), read32(20), limits, result)) return result;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    result.error = ImageError::Corrupt;
    result.message = std::string("bad PNG header: ") + image.message;
    png_image_free(&image);
    return result;
  }
  result.image.width = static_cast<int>(image.width);
  result.image.height = static_cast<int>(image.height);
  if (!WithinLimits(image.width, image.height, limits, result)) {
    png_image_free(&image);
    return result;
  }
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  result.image.channels = alpha ? 4 : 3;
  if (headerOnly) {
    png_image_free(&image);
    return result;
  }
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  result.image.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.image.pixels.data(), 0, nullptr)) {
    result.error = ImageError::Corrupt;
    result.message = std::string("bad PNG data: ") + image.message;
    result.image = DecodedImage();
  }
  png_image_free(&image);
  return result;
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Errors long-jump back here; the function keeps no C++ objects of its own (the
// output lives behind a pointer owned by the caller).
bool WriteRows(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  int type = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast settings: pictures are written often (previews, captures) and read rarely;
  // the up filter with light compression keeps files small for flat artwork.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  size_t stride = size_t(width) * size_t(channels);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + stride * size_t(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePngRows(std::span<const uint8_t> pixels, int width, int height, int channels) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) return {};
  if (pixels.size() < static_cast<size_t>(width) * height * channels) return {};
  std::vector<uint8_t> out;
  out.reserve(pixels.size() / 4 + 1024);
  if (!WriteRows(pixels.data(), width, height, channels, &out)) return {};
  return out;
}

}  // namespace engine::render::detail
