// Whole-file reading and atomic writing through the engine's one writer
// (engine/storage/atomic_file.h), so an interrupted run never leaves half a file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace artwork {

class TextFile {
 public:
  static std::optional<std::string> Read(const std::string& path);
  // AtomicFile::Write: false (with one "[Storage]" log line) when the file could not be
  // replaced; the previous file is then left as it was.
  static bool WriteAtomically(const std::string& path, std::string_view content);
};

}  // namespace artwork
