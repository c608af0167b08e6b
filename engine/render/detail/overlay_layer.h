// Internal to engine/render: the overlay of a moving frame, kept in a layer. A moving
// frame that only shows the cached picture goes straight into the single-sample screen,
// but the overlay still needs its samples: it is drawn into a transparent multisampled
// layer, kept while its recording signs the same, and laid over the picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/detail/textured_quad.h"

namespace engine {
class Batch2D;
class RenderTexture;
}  // namespace engine

namespace engine::render::detail {

class MotionWatch;
class Shaders;

class OverlayLayer {
 public:
  OverlayLayer();
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  // The layer holds the recording that signs so, at this size.
  bool Holds(uint64_t recording, int width, int height) const;
  // The batch's recording into the layer (width x height, the screen's samples); the
  // layer's own quad is filled without counting as a change of the watched picture.
  void Draw(Batch2D& batch, int width, int height, int samples, uint64_t recording, MotionWatch& watch);
  // The layer over the framebuffer bound now, only where it may cover anything.
  void Compose(Shaders& shaders);
  bool Valid() const { return valid; }
  void Invalidate() { valid = false; }
  // Frees the layer's texture (the motion ended).
  void Release();
  // Times the layer was drawn (stats and tests).
  int Draws() const { return draws; }

 private:
  std::unique_ptr<RenderTexture> texture;
  uint64_t signature = 0;
  bool valid = false;
  std::vector<std::array<int, 4>> areas;  // x, y, width, height of the pixels it may cover
  int draws = 0;
  TexturedQuad quad{"OverlayLayerQuad"};
};

}  // namespace engine::render::detail
