#pragma once

#include "engine/core/component.h"

// The palette strip's drag flag: true from the beginning to the end of a drag on the
// strip. The press and paint handlers of the picture ignore the pointer meanwhile.
class PaletteScroll : public engine::Component {
 public:
  static inline bool IsDragging = false;
};
