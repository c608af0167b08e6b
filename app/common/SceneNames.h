#pragma once

// Names of the engine scenes, of the app's two parts, and of the template that builds
// the coloring part (the scene flow makes it from there where a scene has none).
class SceneNames {
 public:
  static constexpr const char* SPLASH = "Splash";
  static constexpr const char* MAIN = "Main";
  static constexpr const char* COLORING = "Coloring";
  static constexpr const char* COLORING_TEMPLATE = "Scenes/Coloring";
};
