// App information (product name, identifier, version) and the app's folders: data,
// config and bundled assets. The shell configures the folders once at start-up.
#pragma once

#include <string>

namespace engine {

class Application {
 public:
  struct Paths {
    std::string dataPath;    // persistent data folder (progress files, pictures)
    std::string configPath;  // folder of the preference store
    std::string assetsPath;  // the game's bundled resources
  };

  // Sets the folders (creating data and config folders). Empty members keep defaults:
  // data = $XDG_DATA_HOME/numbrush (or ~/.local/share/numbrush), config = its "config"
  // folder when the data folder was given, else $XDG_CONFIG_HOME/numbrush. Relative
  // folders are made absolute (against the working folder at this call).
  static void Configure(const Paths& paths);

  static const std::string& DataPath();
  static const std::string& ConfigPath();
  static const std::string& AssetsPath();

  static std::string ProductName() { return "Numbrush"; }
  static std::string Identifier() { return "org.numbrush.game"; }
  static std::string Version();
};

}  // namespace engine
