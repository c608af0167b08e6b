#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector2.h"

// Where the coloring scene's world holds an artwork: the shapes' container maps SVG point
// (x, y) to world (x / 100 - 2.56, 2.56 - y / 100) whatever the view box, so a view box
// of 0 0 512 512 is centred on the origin and any other lies where its numbers put it.
// The camera's frame and the labels' canvas follow the view box through these.
class PictureFrame {
 public:
  // The shapes' container sits at (-kContainerOffset, kContainerOffset) with y flipped.
  static constexpr float kContainerOffset = 2.56f;

  // The world point (x, y) of an SVG point.
  static engine::Vector2 WorldPoint(engine::Vector2 svgPoint);
  // The world point of the view box's centre.
  static engine::Vector2 Centre(const engine::Rect& viewBox);
  // Half the view box's width and height in world units.
  static engine::Vector2 HalfSize(const engine::Rect& viewBox);
};
