#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/vector/scene.h"
#include "engine/vector/shape.h"

// The record of one number label, measured from its number marker while the artwork
// is built: where the label goes, how large it is, which number it shows and which
// shape it belongs to. (The labels themselves are NumbersManager's.)
class SVGNumber {
 public:
  static constexpr float minSize = 0.7f;

  engine::Vector2 coords;  // the label's centre in world coordinates
  engine::Vector2 size;    // the label's box in SVG user units, at least 0.7 x 0.7
  int baseColorID = -1;    // the colour number shown (plus one); -1 when the shape has none
  int shapeNameCount = 0;  // the shape number of the labelled shape
  // The marker alone, held only while it is measured (shared, so records copy).
  std::shared_ptr<engine::vector::Scene> scene;

  // Measures a marker (without any transform, coarse tessellation).
  void InitalizeCoords(const engine::vector::Shape& baseShape, int _baseColor, int _shapeNameCount);
  // The label centre in world units for a measured marker box (SVG units: left, top,
  // width, height): where the shapes' container puts that point.
  engine::Vector2 Reposition(const engine::Rect& spriteRect) const;
  static float RemapFloat(float input, float initialMin, float initialMax, float newMin, float newMax);
};
