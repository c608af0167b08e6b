#pragma once

// Names of the engine scenes and of the app's two parts.
class SceneNames {
 public:
  static constexpr const char* SPLASH = "Splash";
  static constexpr const char* MAIN = "Main";
  static constexpr const char* COLORING = "Coloring";
};
