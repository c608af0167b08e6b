#pragma once

namespace engine {
class Scene;
}

// The engine scene "Splash": the persistent managers (gallery, scene manager, fade
// switcher, catalogue client), the device detection, the splash loader and the screen
// manager that shows the start screen.
class SplashScene {
 public:
  static void Register();
  // Loads the scene and links the catalogue client to its gallery manager.
  static void Load();
  static void Build(engine::Scene& scene);
};
