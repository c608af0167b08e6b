#pragma once

namespace engine {
class GameObject;
}

// The coloring part's objects: the camera with its controller, the coloring screen,
// and the SVGManager at the world origin with its materials, the embedded picture's
// sprite renderer and the completion effect. Registered as the template
// "Scenes/Coloring", which the scene flow instantiates under its "Coloring" root (and
// the `open` script command when no such root exists).
class ColoringScene {
 public:
  static constexpr const char* kTemplatePath = "Scenes/Coloring";

  // Registers the template (idempotent).
  static void Register();
  // Builds the objects under root.
  static void Build(engine::GameObject& root);
};
