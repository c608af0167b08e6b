#pragma once

#include "engine/core/component.h"

// One palette entry of the coloring screen: its colour number, its meter (the share of
// its shapes filled) and whether the colour is finished. Selecting it selects the
// colour in SVGManager. (The swatch's look is the palette's.)
class PaletteButton : public engine::Component {
 public:
  int colorID = -1;
  bool done = false;
  bool selected = false;
  bool meterShown = false;
  float fillAmount = 0;  // the radial meter, currentFilled / maxShapes
  int completions = 0;   // how often SetComplete ran (animations, tests)

  void Setup(int id) { colorID = id; }
  // The meter: currentFilled / maxShapes as a float.
  void UpdateRadial(int currentFilled, int maxShapes);
  // Selects the colour unless the button is finished or already selected.
  void Select();
  void Unselect();
  // The colour is finished: during play with its animation, while restoring without.
  void SetComplete(bool isHideDelay);
};
