#include "engine/core/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

#ifndef NUMBRUSH_VERSION
#define NUMBRUSH_VERSION "0.1.0"
#endif
#ifndef NUMBRUSH_ASSETS_DIR
#define NUMBRUSH_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

Application::Paths& Current() {
  static Application::Paths paths;
  return paths;
}

std::string HomeFolder(const char* xdgVariable, const char* fallbackUnderHome) {
  if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return std::string(xdg) + "/numbrush";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/" + fallbackUnderHome + "/numbrush";
}

// Folders are kept absolute: they reach the programs the game starts (xdg-open), which
// run elsewhere and would read a relative "-NB..." path as an option.
std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

void EnsureFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) Log::Error("[Application] Cannot create folder " + path + ": " + error.message());
}

}  // namespace

void Application::Configure(const Paths& paths) {
  Paths& current = Current();
  current.dataPath = paths.dataPath.empty() ? HomeFolder("XDG_DATA_HOME", ".local/share") : paths.dataPath;
  if (!paths.configPath.empty()) current.configPath = paths.configPath;
  else if (!paths.dataPath.empty()) current.configPath = current.dataPath + "/config";
  else current.configPath = HomeFolder("XDG_CONFIG_HOME", ".config");
  current.assetsPath = paths.assetsPath.empty() ? std::string(NUMBRUSH_ASSETS_DIR) : paths.assetsPath;
  current.dataPath = Absolute(current.dataPath);
  current.configPath = Absolute(current.configPath);
  current.assetsPath = Absolute(current.assetsPath);
  EnsureFolder(current.dataPath);
  EnsureFolder(current.configPath);
}

const std::string& Application::DataPath() {
  if (Current().dataPath.empty()) Configure({});
  return Current().dataPath;
}

const std::string& Application::ConfigPath() {
  if (Current().configPath.empty()) Configure({});
  return Current().configPath;
}

const std::string& Application::AssetsPath() {
  if (Current().assetsPath.empty()) Current().assetsPath = NUMBRUSH_ASSETS_DIR;
  return Current().assetsPath;
}

std::string Application::Version() { return NUMBRUSH_VERSION; }

}  // namespace engine
