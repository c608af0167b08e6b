// The admin key's file: refused unless only its owner can read it and the key is long
// enough to resist guessing. The key itself never appears in an error.
#pragma once

#include <string>

namespace catalogue {

class AdminKeyFile {
 public:
  static constexpr size_t kMinimumLength = 32;

  // The key from the file's first line, or false with error naming the file and the
  // rule it breaks.
  static bool Read(const std::string& path, std::string& key, std::string& error);
  // Whether a key from elsewhere (the environment) is long enough; error names source.
  static bool Check(const std::string& key, const std::string& source, std::string& error);
};

}  // namespace catalogue
