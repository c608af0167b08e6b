#pragma once

#include "engine/math/vector3.h"

// One shape of the numbered modes in the shape table of SVGManager: its numbers, where
// the camera finds it, and whether it is highlighted or filled. A plain record; every
// field starts at zero or false.
class ShapeColorObject {
 public:
  int shapeID = 0;        // the shape number; equals the record's index in scObjects
  int colorID = 0;        // the colour number, or -1 (never selectable, counts as finished)
  float width = 0;        // width of the shape's mesh bounds in world units
  engine::Vector3 center; // centre of the shape's rendered bounds in world coordinates
  bool highlighted = false;
  bool done = false;
};
