/*
 * Recognises PNG and JPEG data from its first bytes and reads the picture size without decoding
 * pixels. Decode tries PNG, then JPEG, and moves the bytes into the picture only after a header
 * has matched.
 */
#include "engine/net/downloaded_picture.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace engine {
namespace {

uint32_t BigEndian32(const unsigned char* p) {
  // Widened before shifting, as a byte of 0x80 or more moved up 24 bits would not fit a signed
  // int.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t BigEndian16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

struct Size {
  int width;
  int height;
};

std::optional<Size> PngSize(const unsigned char* data, size_t size) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), the width (4) and the
  // height (4).
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return std::nullopt;
  uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
  // Larger values would not fit the int fields of Size.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
  return Size{int(w), int(h)};
}

// Walks the JPEG markers up to the first start-of-frame segment, which holds the size.
std::optional<Size> JpegSize(const unsigned char* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return std::nullopt;
    unsigned marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      pos += 2;
      continue;
    }
    size_t length = BigEndian16(data + pos + 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the same range but are not frame headers.
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Marker (2), length (2), precision (1), height (2) and width (2) make 9 bytes; the height
      // comes before the width.
      if (pos + 9 > size) return std::nullopt;
      uint32_t h = BigEndian16(data + pos + 5), w = BigEndian16(data + pos + 7);
      if (w == 0 || h == 0) return std::nullopt;
      return Size{int(w), int(h)};
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 leads
    // to 20.
    pos += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<DownloadedPicture> DownloadedPicture::Decode(std::string bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (auto png = PngSize(data, bytes.size()))
    return std::shared_ptr<DownloadedPicture>(new DownloadedPicture(Format::Png, png->width, png->height, std::move(bytes)));
  if (auto jpeg = JpegSize(data, bytes.size()))
    return std::shared_ptr<DownloadedPicture>(
        new DownloadedPicture(Format::Jpeg, jpeg->width, jpeg->height, std::move(bytes)));
  return nullptr;
}

}  // namespace engine
