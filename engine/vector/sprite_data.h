// engine/vector: a sprite built from geometry: its mesh, its rectangle in SVG units and
// the texture its gradients sample.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/vector/mesh_data.h"

namespace engine::vector {

// RGBA8 pixels, rows top to bottom, straight (not premultiplied) alpha.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
};

struct SpriteData {
  MeshData mesh;      // positions in world units relative to the pivot
  Rect rect;          // bounding box of the geometry in SVG units: left x, top y, width, height
  ImageData texture;  // gradient atlas (1 x 1 white when nothing needs a texture)
  Vector2 pivot;      // normalized pivot inside rect (0.5, 0.5 = centre)
};

}  // namespace engine::vector
