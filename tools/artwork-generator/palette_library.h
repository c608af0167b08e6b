// Hand-picked palettes for the generated artworks, and ramps between their colours in
// CIELAB so that in-between shades stay in the same family.
#pragma once

#include <string>
#include <vector>

#include "engine/math/color.h"

namespace artgen {

struct NamedPalette {
  std::string name;
  std::vector<engine::Color> colors;  // roughly dark to light
};

class PaletteLibrary {
 public:
  static const std::vector<NamedPalette>& All();
  static const NamedPalette& ByIndex(size_t index) { return All()[index % All().size()]; }
  // count colours evenly along the palette's colours, in CIELAB.
  static std::vector<engine::Color> Ramp(const std::vector<engine::Color>& stops, int count);
  // The colour mixed with another by t (CIELAB).
  static engine::Color Mix(const engine::Color& a, const engine::Color& b, double t);
  // Lighter (amount > 0) or darker (amount < 0) by CIELAB lightness units.
  static engine::Color Shade(const engine::Color& c, double amount);
  static engine::Color Hex(const char* text);
};

}  // namespace artgen
