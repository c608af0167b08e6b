// The guard against PNG decompression bombs: a few kilobytes of deflate data can
// inflate to gigabytes, and libpng inflates every byte of the image stream (extra data
// past the last row included) and of each compressed text or profile chunk. Before
// libpng sees the file, the chunks are walked and their streams inflated into a small
// scratch buffer, counting only, and stopping as soon as a stream gives more than the
// header's size allows. Neither memory nor time can then exceed a bound set by the
// header, whatever the data says.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/render/detail/image_formats.h"

namespace engine::render::detail {
namespace {

uint32_t Read32(const uint8_t* at) {
  return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// Bytes the image stream inflates to: per row one filter byte and the row's bytes, for
// each of the seven passes of an interlaced picture.
unsigned long long ExpectedImageBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced) {
  auto rows = [&](unsigned long long w, unsigned long long h) {
    if (w == 0 || h == 0) return 0ULL;
    return h * (1 + (w * static_cast<unsigned long long>(bitsPerPixel) + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  // Adam7: the first column and row and the step of each pass.
  static constexpr int kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr int kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  unsigned long long total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    unsigned long long w = width > uint32_t(kX0[pass]) ? (width - kX0[pass] + kDx[pass] - 1) / kDx[pass] : 0;
    unsigned long long h = height > uint32_t(kY0[pass]) ? (height - kY0[pass] + kDy[pass] - 1) / kDy[pass] : 0;
    total += rows(w, h);
  }
  return total;
}

int BitsPerPixel(int bitDepth, int colourType) {
  switch (colourType) {
    case 0: return bitDepth;      // grey
    case 2: return bitDepth * 3;  // RGB
    case 3: return bitDepth;      // palette
    case 4: return bitDepth * 2;  // grey and alpha
    case 6: return bitDepth * 4;  // RGBA
    default: return 0;
  }
}

// One zlib stream inflated piece by piece into scratch space, counting its bytes.
class CountingInflater {
 public:
  CountingInflater() { ok = inflateInit(&stream) == Z_OK; }
  ~CountingInflater() {
    if (ok) inflateEnd(&stream);
  }
  CountingInflater(const CountingInflater&) = delete;
  CountingInflater& operator=(const CountingInflater&) = delete;

  // Feeds more compressed bytes; false once the stream has given more than limit bytes.
  // A damaged stream stops counting: libpng reports it when it decodes.
  bool Feed(const uint8_t* data, size_t size, unsigned long long limit) {
    if (!ok || ended || damaged) return true;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    while (stream.avail_in > 0) {
      stream.next_out = scratch.data();
      stream.avail_out = static_cast<uInt>(scratch.size());
      int status = inflate(&stream, Z_NO_FLUSH);
      inflated += scratch.size() - stream.avail_out;
      if (inflated > limit) return false;
      if (status == Z_STREAM_END) {
        ended = true;
        return true;
      }
      if (status != Z_OK) {
        damaged = true;  // includes Z_BUF_ERROR with no progress: nothing more to count
        return true;
      }
    }
    return true;
  }
  unsigned long long Inflated() const { return inflated; }

 private:
  z_stream stream{};
  std::array<Bytef, 64 * 1024> scratch{};
  unsigned long long inflated = 0;
  bool ok = false, ended = false, damaged = false;
};

// The compressed part of a zTXt, iTXt or iCCP chunk, or an empty span when it holds none.
std::span<const uint8_t> CompressedText(const char* type, std::span<const uint8_t> data) {
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data.data(), 0, std::min<size_t>(data.size(), 80)));
  if (!end) return {};
  size_t at = static_cast<size_t>(end - data.data()) + 1;  // past the keyword's terminator
  if (std::memcmp(type, "iTXt", 4) == 0) {
    if (at + 2 > data.size() || data[at] == 0) return {};  // not compressed
    at += 2;                                                // flag and method
    for (int field = 0; field < 2; ++field) {               // language tag, translated keyword
      const void* zero = std::memchr(data.data() + at, 0, data.size() - at);
      if (!zero) return {};
      at = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data.data()) + 1;
    }
  } else {
    at += 1;  // compression method
  }
  if (at >= data.size()) return {};
  return data.subspan(at);
}

// Text and profile chunks together may inflate to this much: libpng allows 8 MB for
// each and keeps up to a thousand of them, far more than any picture needs.
constexpr unsigned long long kAncillaryInflateLimit = 4ULL * 1024 * 1024;

}  // namespace

bool InflatesWithinHeader(std::span<const uint8_t> bytes, ImageDecodeResult& result) {
  if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return true;  // libpng refuses it
  uint32_t width = Read32(bytes.data() + 16), height = Read32(bytes.data() + 20);
  int bits = BitsPerPixel(bytes[24], bytes[25]);
  if (bits == 0) return true;
  unsigned long long expected = ExpectedImageBytes(width, height, bits, bytes[28] != 0);
  // Room for encoders that pad the stream; anything well beyond is not image data.
  unsigned long long imageLimit = expected + expected / 16 + 64 * 1024;
  CountingInflater image;
  unsigned long long ancillary = 0;
  size_t at = 8;
  while (at + 12 <= bytes.size()) {
    uint32_t length = Read32(bytes.data() + at);
    const char* type = reinterpret_cast<const char*>(bytes.data() + at + 4);
    if (length > bytes.size() - at - 12) break;  // truncated: libpng reports it
    std::span<const uint8_t> data = bytes.subspan(at + 8, length);
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!image.Feed(data.data(), data.size(), imageLimit)) {
        result.error = ImageError::TooLarge;
        result.message = "PNG data inflates beyond its " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels (more than " + std::to_string(imageLimit) + " bytes from " +
                         std::to_string(bytes.size()) + "); refused as a decompression bomb";
        return false;
      }
    } else if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
               std::memcmp(type, "iCCP", 4) == 0) {
      std::span<const uint8_t> compressed = CompressedText(type, data);
      if (!compressed.empty()) {
        CountingInflater text;
        bool within = text.Feed(compressed.data(), compressed.size(), kAncillaryInflateLimit - ancillary);
        ancillary += text.Inflated();
        if (!within) {
          result.error = ImageError::TooLarge;
          result.message = "PNG text and profile chunks inflate to more than " +
                           std::to_string(kAncillaryInflateLimit) + " bytes; refused as a decompression bomb";
          return false;
        }
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + size_t(length);
  }
  return true;
}

}  // namespace engine::render::detail
