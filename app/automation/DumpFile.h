#pragma once

#include <string>

// Writes a dump command's text to path (atomically, creating its folder): false when it
// cannot be written.
class DumpFile {
 public:
  static bool Write(const std::string& path, const std::string& text);
};
