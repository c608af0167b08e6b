/*
 * Builds a one-pixel PNG in memory and reaches the requested length by varying only the
 * zero-filled nbPd chunk. Make appends the signature and then each chunk through Chunk, which adds
 * the length and checksum.
 */
#include "tools/catalogue-server/padded_png.h"

#include <array>
#include <cstdint>

namespace catalogue {
namespace {

// Checksums data from offset from to its end; the table is built once, on the first call.
uint32_t Crc32(const std::string& data, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers type and data but not the length, so it starts here.
  size_t start = out.size();
  out += type;
  out += data;
  Put32(out, Crc32(out, start));
}

}  // namespace

std::string PaddedPng::Make(size_t size) {
  if (size < kMinimumSize) return {};
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, 1);  // width
  Put32(header, 1);  // height
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  Chunk(png, "IHDR", header);
  // The fixed parts take 8 + 4 * 12 + 13 + 13 = 82 bytes, so size 100 gets 18 filler bytes and
  // size 82 an empty chunk.
  Chunk(png, "nbPd", std::string(size - kMinimumSize, '\0'));
  // One scan line (filter 0, a white pixel) as a stored zlib block, with its Adler-32.
  const std::string pixels("\x00\xff", 2);
  // For the bytes 0 and 255, a goes 1, 256 and b goes 1, 257.
  uint32_t a = 1, b = 0;
  for (char c : pixels) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  std::string zlib("\x78\x01\x01\x02\x00\xfd\xff", 7);
  zlib += pixels;
  Put32(zlib, (b << 16) | a);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace catalogue
