// PNG decoding and encoding through libpng's simplified API, which reports bad and
// truncated data as an error instead of aborting.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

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
  if (!headerOnly && !InflatesWithinHeader(bytes, result)) return result;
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

// The rows of a picture reduced as they are read: each new pixel is the average of the
// source pixels it covers, the same spans as ImageCodec::ScaleToFit.
struct RowReducer {
  int fromWidth, fromHeight, toWidth, toHeight, channels;
  std::vector<uint32_t> sums;  // one output row being summed
  DecodedImage* out;
  int nextRow = 0;             // output row being summed

  static std::pair<int, int> Span(int index, int from, int to) {
    int first = static_cast<int>(static_cast<long long>(index) * from / to);
    int last = static_cast<int>(static_cast<long long>(index + 1) * from / to);
    return {first, std::max(last, first + 1)};
  }
  void Add(int sourceRow, const uint8_t* row) {
    if (nextRow >= toHeight) return;
    for (int x = 0; x < toWidth; ++x) {
      auto [left, right] = Span(x, fromWidth, toWidth);
      uint32_t* sum = sums.data() + static_cast<size_t>(x) * channels;
      for (int sx = left; sx < right; ++sx)
        for (int c = 0; c < channels; ++c) sum[c] += row[static_cast<size_t>(sx) * channels + c];
    }
    auto [top, bottom] = Span(nextRow, fromHeight, toHeight);
    if (sourceRow + 1 < bottom) return;
    uint8_t* target = out->pixels.data() + static_cast<size_t>(nextRow) * toWidth * channels;
    for (int x = 0; x < toWidth; ++x) {
      auto [left, right] = Span(x, fromWidth, toWidth);
      uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      for (int c = 0; c < channels; ++c) {
        uint32_t& sum = sums[static_cast<size_t>(x) * channels + c];
        target[static_cast<size_t>(x) * channels + c] = static_cast<uint8_t>((sum + count / 2) / count);
        sum = 0;
      }
    }
    ++nextRow;
  }
};

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void ReadBytes(png_structp png, png_bytep target, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->at) png_error(png, "truncated PNG data");
  std::memcpy(target, reader->data + reader->at, length);
  reader->at += length;
}

void OnPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

enum class RowStage { Ok, Failed, Interlaced };

// Reads the rows one at a time into the reducer; the whole picture is never held.
// Errors long-jump back here, so everything lives behind the caller's pointers.
RowStage ReadReduced(MemoryReader* reader, int maxWidth, int maxHeight, std::vector<uint8_t>* row,
                     RowReducer* reducer, DecodedImage* out, std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
  if (!png) return RowStage::Failed;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return RowStage::Failed;
  }
  png_set_read_fn(png, reader, ReadBytes);
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return RowStage::Interlaced;
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  int width = static_cast<int>(png_get_image_width(png, info));
  int height = static_cast<int>(png_get_image_height(png, info));
  int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "unexpected PNG channel count");
  double factor = std::min({1.0, double(maxWidth) / width, double(maxHeight) / height});
  int toWidth = std::clamp(static_cast<int>(width * factor), 1, width);
  int toHeight = std::clamp(static_cast<int>(height * factor), 1, height);
  out->width = toWidth;
  out->height = toHeight;
  out->channels = channels;
  out->pixels.assign(static_cast<size_t>(toWidth) * toHeight * channels, 0);
  *reducer = RowReducer{width, height, toWidth, toHeight, channels,
                        std::vector<uint32_t>(static_cast<size_t>(toWidth) * channels, 0u), out, 0};
  row->resize(png_get_rowbytes(png, info));
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row->data(), nullptr);
    reducer->Add(y, row->data());
  }
  // The chunks after the last row are not read: nothing there is needed, and data
  // past the rows is never inflated.
  png_destroy_read_struct(&png, &info, nullptr);
  return RowStage::Ok;
}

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

ImageDecodeResult DecodePngToFit(std::span<const uint8_t> bytes, const ImageLimits& limits, int maxWidth,
                                 int maxHeight) {
  ImageDecodeResult header = DecodePng(bytes, limits, true);
  if (!header.Ok() || (header.image.width <= maxWidth && header.image.height <= maxHeight))
    return header.Ok() ? DecodePng(bytes, limits, false) : header;
  ImageDecodeResult result;
  if (!InflatesWithinHeader(bytes, result)) return result;
  MemoryReader reader{bytes.data(), bytes.size(), 0};
  std::vector<uint8_t> row;
  RowReducer reducer{};
  std::string error;
  RowStage stage = ReadReduced(&reader, maxWidth, maxHeight, &row, &reducer, &result.image, &error);
  if (stage == RowStage::Interlaced) {
    // Interlaced rows come in passes over the whole picture: decoded whole, then reduced.
    result = DecodePng(bytes, limits, false);
    if (result.Ok()) result.image = ImageCodec::ScaleToFit(std::move(result.image), maxWidth, maxHeight);
    return result;
  }
  if (stage == RowStage::Failed) {
    result.error = ImageError::Corrupt;
    result.message = "bad PNG data: " + error;
    result.image = DecodedImage();
  }
  return result;
}

std::vector<uint8_t> EncodePngRows(std::span<const uint8_t> pixels, int width, int height, int channels) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)) return {};
  if (pixels.size() < static_cast<size_t>(width) * height * channels) return {};
  std::vector<uint8_t> out;
  out.reserve(pixels.size() / 4 + 1024);
  if (!WriteRows(pixels.data(), width, height, channels, &out)) return {};
  return out;
}

}  // namespace engine::render::detail
