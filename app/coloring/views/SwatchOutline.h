#pragma once

#include "engine/core/weak_ref.h"
#include "engine/math/color.h"

namespace engine::ui {
class Image;
}

// A white or very light swatch would vanish on the white strip: such swatches get a thin
// grey outline (an outline disc just larger than the swatch, under it).
class SwatchOutline {
 public:
  // Light enough to need the outline: relative luminance of at least 0.85.
  static bool Needed(engine::Color color);
  // The outline's colour.
  static engine::Color Color();
  // Shows or hides the outline disc for a swatch of that colour.
  static void Apply(const engine::Ref<engine::ui::Image>& outline, engine::Color swatch);
};
