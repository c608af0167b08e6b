/*
 * Reads whole files in binary mode, so line endings stay as stored, and leaves writing to the
 * engine's atomic writer.
 */
#include "app/artwork-maker/text_file.h"

#include <fstream>
#include <sstream>

#include "engine/storage/atomic_file.h"

namespace artwork {

std::optional<std::string> TextFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on buffer, not on in, and so reads as an empty string.
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

bool TextFile::WriteAtomically(const std::string& path, std::string_view content) {
  return engine::AtomicFile::Write(path, content) == engine::FileError::None;
}

}  // namespace artwork
