// engine/storage zip archives over libzip: an archive built whole in memory (the caller
// writes the bytes with AtomicFile, so a reader never sees half an archive), and a reader
// that lists the central directory before any entry is read, so sizes, links and names
// can be refused first. libzip checks each entry's CRC-32 as it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One entry as the central directory describes it.
struct ZipEntryInfo {
  std::string name;
  uint64_t size = 0;            // uncompressed bytes
  uint64_t compressedSize = 0;
  bool isLink = false;          // a Unix symbolic link (external attributes)
  bool isDirectory = false;     // the name ends in "/"
};

class ZipWriter {
 public:
  // Adds an entry; compress false stores it as it is (already compressed pictures).
  // mtime is the entry's modification time (seconds since 1970; 0: the time of Finish).
  void Add(std::string name, std::string bytes, bool compress = true, int64_t mtime = 0);
  // The archive's bytes, or nothing with the reason in detail.
  std::optional<std::string> Finish(std::string* detail);

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    bool compress = true;
    int64_t mtime = 0;
  };
  std::vector<Entry> entries;
};

class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens the archive at path and reads its central directory (with libzip's consistency
  // checks); nothing when it is not a readable zip, with the reason in detail.
  static std::unique_ptr<ZipReader> Open(const std::string& path, std::string* detail);
  const std::vector<ZipEntryInfo>& Entries() const { return entries; }
  // The index of the entry with that name, or nothing.
  std::optional<size_t> Find(std::string_view name) const;
  // The whole entry; nothing when it is larger than maxBytes (checked before reading),
  // is cut short, fails its CRC-32, or cannot be read (reason in detail).
  std::optional<std::string> Read(size_t index, uint64_t maxBytes, std::string* detail);

 private:
  ZipReader() = default;
  struct Handle;
  Handle* handle = nullptr;
  std::vector<ZipEntryInfo> entries;
};

}  // namespace engine
