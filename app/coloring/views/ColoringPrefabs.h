#pragma once

// The coloring screen's templates: the screen itself, one palette button, the freestyle
// interface and its round swatch, all laid out for the 1080 x 1920 reference canvas.
class ColoringPrefabs {
 public:
  static constexpr const char* kScreenTemplate = "Prefabs/UI/Screens/ColoringScreen";
  static constexpr const char* kPaletteButtonTemplate = "Prefabs/Coloring/PaletteButton";
  static constexpr const char* kFreestyleTemplate = "Prefabs/UI/Screens/FreestyleColoringUI";
  static constexpr const char* kSwatchTemplate = "Prefabs/Coloring/FreeColorRound";
  // The palette area's height: its top line is this far above the bottom edge.
  static constexpr float kPaletteHeight = 300;

  // Registers the templates (idempotent).
  static void Register();
};
