#pragma once

#include <string>

// Registers the game's scenes and templates and loads the first scene. The shell
// calls Start once its engine exists, and Stop before the engine goes.
class GameBoot {
 public:
  struct Options {
    bool headless = false;
    std::string openPath;  // a local artwork to open at start
    std::string importPath;  // a file to import once the main part is shown (--import)
    int openLatest = -1;   // >= 0: open this artwork of the catalogue's latest list at start
                           // (openPath is the fallback when the catalogue cannot be reached)
  };
  static void Start(const Options& options);
  static void Stop();
};
