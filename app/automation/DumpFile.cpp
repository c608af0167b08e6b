/*
 * Writes text plus a final newline to a file after making the folder it belongs in.
 */
#include "app/automation/DumpFile.h"

#include <filesystem>

#include "engine/storage/atomic_file.h"

bool DumpFile::Write(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path, so there is no folder to make.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  return engine::AtomicFile::Write(path, text + "\n") == engine::FileError::None;
}
