/*
 * Backs an FFmpeg I/O context with memory, through callbacks that receive the MemoryIo as their
 * opaque pointer. One position serves reading, writing and seeking; source is set only when
 * reading.
 */
#include "engine/media/detail/memory_io.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace engine::media::detail {

namespace {
constexpr int kBufferSize = 1 << 16;
}

MemoryIo::MemoryIo() {
  // FFmpeg may free or replace this buffer, so it must come from av_malloc.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  context = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &MemoryIo::Write, &MemoryIo::Seek);
  if (context) context->seekable = AVIO_SEEKABLE_NORMAL;
}

MemoryIo::MemoryIo(const std::vector<uint8_t>& from) : source(&from) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  context = avio_alloc_context(buffer, kBufferSize, 0, this, &MemoryIo::Read, nullptr, &MemoryIo::Seek);
}

MemoryIo::~MemoryIo() {
  if (context) {
    // Frees the context's current buffer, which may no longer be the one allocated at
    // construction; avio_context_free leaves it alone.
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
}

int MemoryIo::Read(void* opaque, uint8_t* buffer, int size) {
  auto* io = static_cast<MemoryIo*>(opaque);
  const auto& data = *io->source;
  // The end must be reported as AVERROR_EOF, not as a count of 0.
  if (io->position >= static_cast<int64_t>(data.size())) return AVERROR_EOF;
  int count = static_cast<int>(std::min<int64_t>(size, static_cast<int64_t>(data.size()) - io->position));
  std::memcpy(buffer, data.data() + io->position, static_cast<size_t>(count));
  io->position += count;
  return count;
}

int MemoryIo::Write(void* opaque, uint8_t* buffer, int size) {
  auto* io = static_cast<MemoryIo*>(opaque);
  size_t end = static_cast<size_t>(io->position) + static_cast<size_t>(size);
  // Grows only past the end, so rewriting earlier bytes keeps the rest: 8 bytes at position 4 need
  // a size of 12. A gap left by a seek is filled with zeros.
  if (io->bytes.size() < end) io->bytes.resize(end);
  std::memcpy(io->bytes.data() + io->position, buffer, static_cast<size_t>(size));
  io->position = static_cast<int64_t>(end);
  return size;
}

int64_t MemoryIo::Seek(void* opaque, int64_t offset, int whence) {
  auto* io = static_cast<MemoryIo*>(opaque);
  int64_t size = io->source ? static_cast<int64_t>(io->source->size()) : static_cast<int64_t>(io->bytes.size());
  switch (whence & ~AVSEEK_FORCE) {
    // A size query, which must not move the position.
    case AVSEEK_SIZE: return size;
    case SEEK_SET: io->position = offset; break;
    case SEEK_CUR: io->position += offset; break;
    case SEEK_END: io->position = size + offset; break;
    default: return -1;
  }
  if (io->position < 0) io->position = 0;
  return io->position;
}

}  // namespace engine::media::detail
