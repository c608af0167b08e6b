/*
 * Moves whole files between disk and memory as raw bytes and reports failure through the return
 * value.
 */
#include "tools/artwork-maker/lib/text_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace artwork {

std::optional<std::string> TextFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file does not set the bad bit, so it gives an empty string and not nullopt.
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

bool TextFile::WriteAtomically(const std::string& path, std::string_view content) {
  std::filesystem::path target(path);
  std::filesystem::path temporary = target;
  // The process id keeps two runs with the same target from sharing a temporary file.
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Each call stands before "&& ok" so that it runs even after a failure; otherwise fclose could
    // be skipped and the handle lost.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace artwork
