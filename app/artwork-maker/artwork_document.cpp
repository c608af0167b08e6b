/*
 * Averages a gradient's stops into one colour, ignoring their offsets.
 */
#include "app/artwork-maker/artwork_document.h"

namespace artwork {

engine::Color Gradient::MeanColor() const {
  // Keeps the division below from meeting a zero count.
  if (stops.empty()) return engine::Color::Clear();
  engine::Color sum(0, 0, 0, 0);
  for (const GradientStop& s : stops) sum = sum + s.color;
  return sum * (1.0f / static_cast<float>(stops.size()));
}

}  // namespace artwork
