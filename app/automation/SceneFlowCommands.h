#pragma once

#include <string>

// Headless script commands of the scene flow and the gallery's catalogue state:
//   dump-state FILE          writes the app's state as one JSON object (docs/script.md)
//   wait-for EXPR [TIMEOUT]  waits until EXPR holds: "screen NAME" (that screen is
//       shown), "scene NAME" (that part is active) or "idle" (no fade, no scene load,
//       no request sent or queued); fails after TIMEOUT seconds (default 30)
//   open-art MODE INDEX      opens the INDEX-th artwork of the mode's latest list
//       (basic, freestyle, daily; story: the first story's artworks) through
//       SetSVGString and waits until it is loaded
// (pause and resume are the engine's own commands.)
class SceneFlowCommands {
 public:
  static void Register();
  // The JSON text dump-state writes.
  static std::string StateJson();
  // Whether "idle" holds now.
  static bool IsIdle();
};
