/*
 * Works out the folders for data, configuration, cache, state and assets, and hands them out from
 * one shared set. Configure fills that set from the paths it is given or from the XDG variables,
 * and a getter other than the assets one runs it with no paths when its own is still empty. Data
 * and configuration folders are made at once, cache and state folders on first request, and assets
 * are searched for on first request. The getters return references into the shared set, so a later
 * Configure changes what they show.
 */
#include "engine/core/application.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/settings.h"

#ifndef NUMBRUSH_VERSION
#define NUMBRUSH_VERSION "0.1.0"
#endif

namespace engine {
namespace {

// A static inside a function is built on the first call, so other static objects may use it while
// they start up.
Application::Paths& Current() {
  static Application::Paths paths;
  return paths;
}

// An empty variable counts as unset. With HOME at /home/u and no XDG_DATA_HOME, the data folder is
// /home/u/.local/share/numbrush; without HOME it lies under /tmp.
std::string HomeFolder(const char* xdgVariable, const char* fallbackUnderHome) {
  if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) return std::string(xdg) + "/numbrush";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/" + fallbackUnderHome + "/numbrush";
}

// Folders are kept absolute: they reach the programs the game starts (xdg-open), which
// run elsewhere and would read a relative "-NB..." path as an option.
std::string Absolute(const std::string& path) {
  // Empty has to stay empty, because AssetsPath takes it to mean that the search is still to be
  // done.
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string& Problem() {
  static std::string problem;
  return problem;
}

// Makes the folder; a failure is kept (the first one) for FolderProblem, not logged here:
// the shell says it once, with what it does instead.
void EnsureFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  std::string problem;
  if (error) problem = "cannot create " + path + ": " + error.message();
  else if (::access(path.c_str(), W_OK | X_OK) != 0) problem = path + " is not writable";
  if (!problem.empty() && Problem().empty()) Problem() = problem;
}

// A folder counts as the game's assets when it holds the palettes.
bool IsAssetsFolder(const std::filesystem::path& folder) {
  // The error argument makes a missing or unreadable folder count as false instead of throwing.
  std::error_code error;
  return std::filesystem::is_directory(folder / "palettes", error);
}

}  // namespace

std::string Application::ExecutableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

// The first match wins: the data.dir setting, even without palettes, then the share folder beside
// the program's own, then the XDG data folders, and last the relative assets folder. The result is
// never empty.
std::string Application::FindAssetsFolder() {
  if (std::string chosen = Settings::GetString("data.dir"); !chosen.empty()) {
    if (!IsAssetsFolder(chosen))
      Log::Error("[Application] The data folder " + chosen + " (data.dir) holds no palettes folder; using it anyway");
    return chosen;
  }
  if (std::string bin = ExecutableFolder(); !bin.empty()) {
    // A program in /usr/bin looks in /usr/share/numbrush.
    std::filesystem::path beside = std::filesystem::path(bin).parent_path() / "share" / "numbrush";
    if (IsAssetsFolder(beside)) return beside.lexically_normal().string();
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  // Splits the list at its colons. For "/a:/b" start goes 0, 3, 6, and 6 is past the length of 5,
  // which ends the loop. Empty and relative entries are passed over.
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/' && IsAssetsFolder(std::filesystem::path(dir) / "numbrush"))
      return dir + "/numbrush";
    start = end + 1;
  }
  Log::Error("[Application] No data folder with the game's assets found (set NUMBRUSH_DATA_DIR); trying ./assets");
  return "assets";
}

void Application::Configure(const Paths& paths) {
  // Only problems met since the latest Configure are reported.
  Problem().clear();
  Paths& current = Current();
  current.dataPath = paths.dataPath.empty() ? HomeFolder("XDG_DATA_HOME", ".local/share") : paths.dataPath;
  if (!paths.configPath.empty()) current.configPath = paths.configPath;
  else if (!paths.dataPath.empty()) current.configPath = current.dataPath + "/config";
  else current.configPath = HomeFolder("XDG_CONFIG_HOME", ".config");
  current.assetsPath = paths.assetsPath;
  // A given data folder draws the others to it unless they are given too: /x puts configuration in
  // /x/config, and cache and state in /x itself.
  bool given = !paths.dataPath.empty();
  current.cachePath = !paths.cachePath.empty() ? paths.cachePath
                      : given ? current.dataPath
                              : HomeFolder("XDG_CACHE_HOME", ".cache");
  current.statePath = !paths.statePath.empty() ? paths.statePath
                      : given ? current.dataPath
                              : HomeFolder("XDG_STATE_HOME", ".local/state");
  current.dataPath = Absolute(current.dataPath);
  current.configPath = Absolute(current.configPath);
  current.assetsPath = Absolute(current.assetsPath);
  current.cachePath = Absolute(current.cachePath);
  current.statePath = Absolute(current.statePath);
  EnsureFolder(current.dataPath);
  EnsureFolder(current.configPath);
}

const std::string& Application::FolderProblem() { return Problem(); }

const std::string& Application::DataPath() {
  if (Current().dataPath.empty()) Configure({});
  return Current().dataPath;
}

const std::string& Application::ConfigPath() {
  if (Current().configPath.empty()) Configure({});
  return Current().configPath;
}

const std::string& Application::CachePath() {
  if (Current().cachePath.empty()) Configure({});
  // Remembers the last folder made, so it is made once and again only when Configure has changed
  // the path.
  static std::string made;
  if (made != Current().cachePath) {
    made = Current().cachePath;
    EnsureFolder(made);
  }
  return Current().cachePath;
}

const std::string& Application::StatePath() {
  if (Current().statePath.empty()) Configure({});
  static std::string made;
  if (made != Current().statePath) {
    made = Current().statePath;
    EnsureFolder(made);
  }
  return Current().statePath;
}

const std::string& Application::AssetsPath() {
  // The result is stored, so the search and its error messages are not repeated until Configure
  // clears the path.
  if (Current().assetsPath.empty()) Current().assetsPath = FindAssetsFolder();
  return Current().assetsPath;
}

std::string Application::Version() { return NUMBRUSH_VERSION; }

// Accepts the option at any position after the program name. It only prints and returns true;
// ending the program is left to the caller.
bool Application::PrintVersionIfAsked(int argc, char** argv, const char* program) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      std::printf("%s %s\n", program, NUMBRUSH_VERSION);
      return true;
    }
  return false;
}

}  // namespace engine
