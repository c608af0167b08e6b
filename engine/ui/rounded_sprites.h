// Procedural sprites for a soft, rounded look: white anti-aliased rounded rectangles
// (tinted by the image colour and nine-sliced to any size), their soft shadows, and
// circles. Made once per size and shared.
#pragma once

#include <memory>

#include "engine/ui/image.h"

namespace engine::ui {

class RoundedSprites {
 public:
  // A rounded rectangle with corners of radius pixels; slice it with RoundedBorder.
  static std::shared_ptr<Sprite> RoundedRect(int radius);
  static SpriteBorder RoundedBorder(int radius);
  // A shadow for a rounded rectangle of that radius, fading out over blur pixels
  // beyond the shape's edge; place it blur pixels larger than the panel on each side.
  static std::shared_ptr<Sprite> Shadow(int radius, int blur);
  static SpriteBorder ShadowBorder(int radius, int blur);
  static std::shared_ptr<Sprite> Circle(int diameter);
  // Puts a sliced rounded sprite on an image.
  static void MakeRounded(Image& image, int radius);
};

}  // namespace engine::ui
