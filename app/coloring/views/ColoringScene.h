#pragma once

#include "app/common/SceneNames.h"

namespace engine {
class GameObject;
}

// The coloring part's objects: the camera with its controller, the coloring screen,
// and the SVGManager at the world origin with its materials, the embedded picture's
// sprite renderer and the completion effect. Registered as the template
// "Scenes/Coloring" (SceneNames::COLORING_TEMPLATE), which the app scene instantiates
// under its "Coloring" root, and the scene flow on its own in a scene without one.
class ColoringScene {
 public:
  static constexpr const char* kTemplatePath = SceneNames::COLORING_TEMPLATE;

  // Registers the template (idempotent).
  static void Register();
  // Builds the objects under root.
  static void Build(engine::GameObject& root);
};
