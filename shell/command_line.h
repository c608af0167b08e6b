#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

// The options of the numbrush executable.
struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string catalogueHost;  // --catalogue-host HOST[:PORT]; empty: the setting, else embedded
  std::string scriptPath;
  std::string dataDir;
  std::string configDir;
  std::string settingsPath;
  int screenWidth = 0;   // 0: the mode's default
  int screenHeight = 0;
  std::string device;    // phone | tablet | desktop
  std::string model;
  std::string locale;  // --locale TAG: the culture above the environment's
  std::optional<unsigned> randomStart;  // --seed
  std::string open;      // an artwork file to open at start (window and headless)
  std::string importFile;  // a file to import into My pictures once the gallery is shown
  int openLatest = -1;   // an index into the catalogue's latest list to open at start
  std::string exportWorks;  // --export-works FILE: back up the works and exit
  std::string importWorks;  // --import-works FILE: restore a backup by merging, and exit

  // Parses argv; returns nullopt and fills error for a bad command line.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string HelpText();
};

}  // namespace shell
