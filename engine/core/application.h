// App information (product name, identifier, version) and the app's folders: data,
// config and bundled assets. The shell configures the folders once at start-up. The
// assets folder is found at run time (never a path compiled in): the setting "data.dir"
// (NUMBRUSH_DATA_DIR), else share/numbrush beside the binary's folder (an installed
// game, or the build tree's link to assets/), else numbrush/ in $XDG_DATA_DIRS.
#pragma once

#include <string>

namespace engine {

class Application {
 public:
  struct Paths {
    std::string dataPath;    // persistent data folder (progress files, pictures)
    std::string configPath;  // folder of the preference store
    std::string assetsPath;  // the game's bundled resources (empty: found at run time)
    std::string cachePath;   // files that can be fetched or made again (downloads, previews)
    std::string statePath;   // the log
  };

  // Sets the folders (creating data and config folders). Empty members keep defaults:
  // data = $XDG_DATA_HOME/numbrush (or ~/.local/share/numbrush), config = its "config"
  // folder when the data folder was given, else $XDG_CONFIG_HOME/numbrush; cache and
  // state = the data folder when it was given (one folder holds a run), else
  // $XDG_CACHE_HOME/numbrush and $XDG_STATE_HOME/numbrush. The cache folder is made on
  // first use. Relative folders are made absolute (against the working folder at this
  // call).
  static void Configure(const Paths& paths);

  // What went wrong making the data or config folder in the last Configure ("" when
  // both are usable): "cannot create DIR: reason" or "DIR is not writable".
  static const std::string& FolderProblem();

  static const std::string& DataPath();
  static const std::string& ConfigPath();
  static const std::string& CachePath();
  static const std::string& StatePath();
  // The assets folder, looked up on first use (see the banner); "assets" relative to
  // the working folder when no candidate holds the game's palettes.
  static const std::string& AssetsPath();
  // The lookup itself, for callers that report where the assets came from.
  static std::string FindAssetsFolder();
  // The folder of the running executable ("" when /proc/self/exe cannot be read).
  static std::string ExecutableFolder();

  static std::string ProductName() { return "Numbrush"; }
  static std::string Identifier() { return "org.numbrush.game"; }
  // The desktop application id (the .desktop file, icons and metainfo are named by it).
  static std::string DesktopId() { return "org.numbrush.Numbrush"; }
  static std::string Homepage() { return "https://numbrush.org"; }
  static std::string Version();
  // For the tools' command lines: when an argument is "--version", prints
  // "<program> <version>" and returns true (the caller exits 0).
  static bool PrintVersionIfAsked(int argc, char** argv, const char* program);
};

}  // namespace engine
