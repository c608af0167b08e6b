// Whole-file reading and atomic writing (temporary file in the same folder, flushed,
// then renamed), so an interrupted run never leaves half a file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace artwork {

class TextFile {
 public:
  static std::optional<std::string> Read(const std::string& path);
  static bool WriteAtomically(const std::string& path, std::string_view content);
};

}  // namespace artwork
