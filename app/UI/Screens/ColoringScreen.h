#pragma once

#include <string>

#include "engine/core/component.h"

// The coloring screen: palette, progress, hint and back buttons over the picture.
// This class now holds the calls that opening an artwork makes; the palette buttons,
// the overlay animation and the won state join it with the screen work.
class ColoringScreen : public engine::Component {
 public:
  // One palette button per entry of SVGManager's colorsList.
  void PopulatePalette();
  // Fades out the loading overlay.
  void RemoveOverlay();
  // Saves and leaves for the main part.
  void OnBackButtonPress();
  // Shows a tap-context message for 2.5 s when the screen allows it.
  void ShowTapContext(const std::string& text);

  // What the calls above have done so far, for inspection and tests.
  int paletteSize = 0;
  bool overlayShown = true;
};
