/*
 * Compresses a whole text in one call into a buffer sized for the worst case and trims it to the
 * bytes written, with an empty string standing for failure.
 */
#include "tools/catalogue-server/body_compressor.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>

namespace catalogue {

std::string BodyCompressor::Gzip(std::string_view text, int level) {
  z_stream stream{};
  // 15 window bits + 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, std::clamp(level, 1, 9), Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound is an upper limit for this stream's settings, so the single deflate call can
  // finish without asking for more room.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  size_t written = stream.total_out;
  deflateEnd(&stream);
  // Tested only after deflateEnd, so that the stream's memory is released on failure too.
  if (status != Z_STREAM_END) return {};
  out.resize(written);
  return out;
}

std::string BodyCompressor::Brotli(std::string_view text, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size());
  // A bound of 0 means that the worst case does not fit in a size_t.
  if (size == 0) return {};
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(std::clamp(quality, 0, 11), BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                             reinterpret_cast<const uint8_t*>(text.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    return {};
  // size went in as the room available and came back as the bytes written.
  out.resize(size);
  return out;
}

}  // namespace catalogue
