#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The app's engine scene after the splash: the two root objects "Main" (the screen
// manager with the browse screens) and "Coloring" (the coloring part), both inactive
// until the scene manager switches one on. It is registered as "Main" and as
// "Coloring", so the first switch away from the splash loads it under either name.
class AppScene {
 public:
  static void Register();
  static void Build(engine::Scene& scene);
  // The main part's objects under root.
  static void BuildMain(engine::GameObject& root);
};
