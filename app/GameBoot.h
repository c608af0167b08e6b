#pragma once

#include <string>

// Registers the game's scenes and templates and loads the first scene. The shell
// calls Start once its engine exists, and Stop before the engine goes.
class GameBoot {
 public:
  struct Options {
    bool headless = false;
    std::string openPath;  // a local artwork to open at start
  };
  static void Start(const Options& options);
  static void Stop();
};
