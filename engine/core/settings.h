// Values fixed per build or per installation (server address, certificate authority,
// size limits, ...), read from a JSON settings file with environment overrides (key
// "net.caFile" is overridden by NUMBRUSH_NET_CAFILE). Each feature documents its own
// keys in docs/settings.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Loads a JSON object file (nested objects flatten to dotted keys). Returns false
  // and logs one line when the file cannot be read or is not a JSON object.
  static bool LoadFile(const std::string& path);
  // Sets a value for this run (tests, command-line options).
  static void Set(std::string_view key, std::string value);
  static void Clear();

  static std::optional<std::string> Find(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static long long GetInt(std::string_view key, long long fallback);
  static double GetFloat(std::string_view key, double fallback);
  static bool GetBool(std::string_view key, bool fallback);

  // The environment variable that overrides a key.
  static std::string EnvironmentName(std::string_view key);
};

}  // namespace engine
