// CIELAB colours (D65 white) and the CIEDE2000 colour difference, used to merge fill
// colours that a player would not tell apart and to build palettes of even steps.
#pragma once

#include "engine/math/color.h"

namespace artwork {

struct LabColor {
  double l = 0.0, a = 0.0, b = 0.0;

  static LabColor FromColor(const engine::Color& c);
  engine::Color ToColor() const;
  // CIEDE2000 difference: about 1 is the smallest step most people see; above 10 the
  // colours read as different swatches.
  static double DeltaE(const LabColor& x, const LabColor& y);
};

}  // namespace artwork
