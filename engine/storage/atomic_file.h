// engine/storage whole-file reads and atomic file replacement. A write goes to a
// temporary file in the same folder, is flushed to the disk and then renamed over the
// target, so readers see either the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class FileError {
  None,          // success
  NotFound,      // no file at the path
  OpenFailed,    // the file (or the temporary file) could not be opened or created
  ReadFailed,    // reading stopped before the end, or the path is not a regular file
  WriteFailed,   // writing or flushing the temporary file failed (disk full, I/O error)
  RenameFailed,  // the temporary file could not replace the target
  TooLarge,      // the file is larger than the reader's limit
};

const char* FileErrorName(FileError error);

struct FileReadResult {
  FileError error = FileError::None;
  std::string content;
  bool Ok() const { return error == FileError::None; }
};

class AtomicFile {
 public:
  // Replaces (or creates) the file at path with content. On failure the previous file is
  // left as it was, the temporary file is removed, and one "[Storage] " error is logged.
  [[nodiscard]] static FileError Write(const std::string& path, std::string_view content);
  // Reads the whole file. Nothing is logged: the caller decides what a missing file means.
  [[nodiscard]] static FileReadResult Read(const std::string& path, size_t maxBytes = 256u << 20);
  static bool Exists(const std::string& path);
  // Removes a file; true when a file was removed.
  static bool Remove(const std::string& path);
  // The temporary file of a write to path (the target's name plus kTemporarySuffix).
  static constexpr std::string_view kTemporarySuffix = ".tmp";
  // Removes the temporary files that writes killed before their rename left directly
  // in folder (not in its subfolders); called at start-up, before anything is saved.
  // Logs one line when it removed any; returns how many it removed.
  static int RemoveLeftovers(const std::string& folder);
};

}  // namespace engine
