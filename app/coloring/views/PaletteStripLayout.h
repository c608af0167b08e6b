#pragma once

#include "engine/core/component.h"

// Lays the active children of a scroll view's content out in one row, left to right
// in sibling order, and sizes the content to them, so that moving a palette button to
// the end of the strip (or adding swatches) is all it takes to rearrange the strip.
class PaletteStripLayout : public engine::Component {
 public:
  float spacing = 196;  // distance between the centres of neighbouring children
  float padding = 36;   // space before the first and after the last child

  // Places the children now (LateUpdate does it every frame).
  void Arrange();

 protected:
  void LateUpdate() override;
};
