// A seekable in-memory file for FFmpeg's I/O (the MP4 muxer goes back to write the
// index at the end), read or written.
#pragma once

#include <cstdint>
#include <vector>

struct AVIOContext;

namespace engine::media::detail {

class MemoryIo {
 public:
  // Writing into an empty buffer, or reading the given bytes (kept by reference).
  MemoryIo();
  explicit MemoryIo(const std::vector<uint8_t>& source);
  ~MemoryIo();
  MemoryIo(const MemoryIo&) = delete;
  MemoryIo& operator=(const MemoryIo&) = delete;

  AVIOContext* Context() const { return context; }
  std::vector<uint8_t>& Bytes() { return bytes; }

 private:
  static int Read(void* opaque, uint8_t* buffer, int size);
  static int Write(void* opaque, uint8_t* buffer, int size);  // FFmpeg 5 passes it non-const
  static int64_t Seek(void* opaque, int64_t offset, int whence);

  std::vector<uint8_t> bytes;
  const std::vector<uint8_t>* source = nullptr;
  int64_t position = 0;
  AVIOContext* context = nullptr;
};

}  // namespace engine::media::detail
