// An axis-aligned rectangle whose position (x, y) is its minimum corner.
#pragma once

#include <algorithm>

#include "engine/math/vector2.h"

namespace engine {

// Stores a corner and a size and derives the other edges from them on each call. The tests expect
// width and height not to be negative; nothing here reorders the corners.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 Size() const { return {width, height}; }
  // The minimum edges are inside and the maximum edges outside, so of two rectangles meeting at x
  // = 10 only the right one contains that edge.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Strict comparisons: rectangles that merely share an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
