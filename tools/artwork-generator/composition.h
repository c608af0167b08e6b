// What a picture style produces: stacked shapes with their fills (later ones cover
// earlier ones), the line-art style, and a title for the catalogue.
#pragma once

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "app/artwork-maker/artwork_document.h"

namespace artgen {

struct Composition {
  std::vector<artwork::LayeredShape> shapes;
  std::vector<artwork::Gradient> gradients;
  artwork::LineStyle lines;
  bool mergeTouching = false;  // pictures here draw every boundary on purpose
  std::string title;

  void Add(artwork::Ring ring, const engine::Color& color) {
    artwork::LayeredShape s;
    s.region.rings.push_back(std::move(ring));
    s.fill.color = color;
    shapes.push_back(std::move(s));
  }
  void Add(artwork::Region region, const engine::Color& color) {
    if (region.rings.empty()) return;
    artwork::LayeredShape s;
    s.region = std::move(region);
    s.fill.color = color;
    shapes.push_back(std::move(s));
  }
};

// Canvas size of every generated picture, in user units.
inline constexpr double kCanvas = 512.0;

}  // namespace artgen
