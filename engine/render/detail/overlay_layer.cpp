#include "engine/render/detail/overlay_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/batch_2d.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/motion_watch.h"
#include "engine/render/render_texture.h"

namespace engine::render::detail {

OverlayLayer::OverlayLayer() = default;
OverlayLayer::~OverlayLayer() = default;

bool OverlayLayer::Holds(uint64_t recording, int width, int height) const {
  return valid && signature == recording && texture && texture->Width() == width && texture->Height() == height;
}

// Drawn with the overlay's straight-alpha blending (colour by source alpha, alpha by
// one) into a layer cleared to transparent, the layer holds colour already multiplied
// by its alpha, so laying it over the picture with (one, one minus source alpha) gives
// what drawing the overlay there would.
void OverlayLayer::Draw(Batch2D& batch, int w, int h, int samples, uint64_t recording, MotionWatch& watch) {
  valid = false;
  if (!texture || texture->Width() != w || texture->Height() != h) {
    texture = std::make_unique<RenderTexture>(w, h, samples);
    texture->SetName("OverlayLayer");
    texture->SetFilterMode(FilterMode::Point);
  }
  uint32_t framebuffer = texture->DrawFramebuffer();
  if (!framebuffer) return;
  areas.clear();
  for (const Rect& area : batch.RecordedAreas()) {
    int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, w);
    int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, h);
    int x1 = std::clamp(static_cast<int>(std::ceil(area.XMax())), 0, w);
    int y1 = std::clamp(static_cast<int>(std::ceil(area.YMax())), 0, h);
    if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  batch.Submit();
  texture->Resolve();
  signature = recording;
  valid = true;
  ++draws;
  if (quad.Empty()) {
    watch.OwnMeshChange([this] { quad.Fill(0, 0, 1, 1); });
  }
}

void OverlayLayer::Compose(Shaders& shaders) {
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Matrix4x4 whole = Matrix4x4::Ortho(0, 1, 0, 1, -1, 1);
  for (const auto& [x, y, width, height] : areas) {
    glScissor(x, y, width, height);
    quad.Draw(shaders, whole, texture->BindableTexture());
  }
  glDisable(GL_SCISSOR_TEST);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void OverlayLayer::Release() { texture.reset(); }

}  // namespace engine::render::detail
