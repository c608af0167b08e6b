// An off-screen RGBA8 target that cameras draw into. With antiAliasing above 1 it
// draws into a multisampled buffer (samples clamped to what the GPU allows, 4 on
// llvmpipe) that is resolved into the readable texture after each camera pass.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int antiAliasing = 1);
  ~RenderTexture() override;

  static std::shared_ptr<RenderTexture> Create(int width, int height, int antiAliasing = 1);

  // The target ReadPixels reads from; null means the screen.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* target);

  // Samples asked for, and the number in use after clamping (known once created).
  int AntiAliasing() const { return antiAliasing; }
  int EffectiveSamples() const { return samples; }
  // Changes the size or samples; the contents are lost.
  void Resize(int newWidth, int newHeight, int newAntiAliasing);

  // Makes the GL objects now (they are otherwise made on first use). False when no
  // context is current or the framebuffer is incomplete (logged).
  bool Create();
  void Release();

  uint32_t BindableTexture() override;

  // Renderer internals: the framebuffer to draw into (the multisampled buffer is made
  // on the first call) and the one to read from.
  uint32_t DrawFramebuffer();
  uint32_t ReadFramebuffer();
  // Copies the multisampled buffer into the readable texture.
  void Resolve();

 private:
  void CreateSamples();

  int antiAliasing;
  int samples = 0;
  uint32_t colorTexture = 0;
  uint32_t resolveFbo = 0;
  uint32_t msaaFbo = 0;
  uint32_t msaaColor = 0;
  uint64_t contextId = 0;
  bool created = false;
};

}  // namespace engine
