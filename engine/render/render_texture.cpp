/*
 * Keeps an off-screen colour target whose GL objects are built on demand. Asking for the texture
 * or for either framebuffer goes through Create(), which returns at once when the objects exist in
 * the current context and builds them otherwise. With multisampling, drawing lands in a separate
 * buffer, and Resolve() must run before the texture or the read framebuffer shows it. Resizing
 * only drops the objects, so the next use rebuilds them. A file-wide pointer names the target that
 * pixel reads use.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/gl.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

// Not owning: whoever sets it keeps the target alive, and the destructor clears it if it still
// points there.
RenderTexture* activeTarget = nullptr;

}  // namespace

RenderTexture::RenderTexture(int w, int h, int aa) : antiAliasing(std::max(1, aa)) {
  width = std::clamp(w, 1, 16384);
  height = std::clamp(h, 1, 16384);
}

RenderTexture::~RenderTexture() {
  if (activeTarget == this) activeTarget = nullptr;
  Release();
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int w, int h, int aa) {
  return std::make_shared<RenderTexture>(w, h, aa);
}

RenderTexture* RenderTexture::Active() { return activeTarget; }
void RenderTexture::SetActive(RenderTexture* target) { activeTarget = target; }

void RenderTexture::Resize(int newWidth, int newHeight, int newAntiAliasing) {
  // Storage keeps the size it was allocated with, so the old objects go and the next Create()
  // allocates with the new values.
  Release();
  MarkContentChanged();
  width = std::clamp(newWidth, 1, 16384);
  height = std::clamp(newHeight, 1, 16384);
  antiAliasing = std::max(1, newAntiAliasing);
}

bool RenderTexture::Create() {
  if (created && contextId == GLContext::CurrentId()) return true;
  if (!GLContext::Current()) {
    Log::Error("[Render] RenderTexture '" + name + "': no GL context");
    return false;
  }
  if (contextId != GLContext::CurrentId()) {
    // Made in a context that is gone: its objects went with it.
    colorTexture = resolveFbo = msaaFbo = msaaColor = 0;
  }
  contextId = GLContext::CurrentId();
  // Set before the framebuffer is checked: Release() deletes objects only when this is true, so
  // the failure path below would otherwise leak them.
  created = true;
  samplingDirty = true;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 where the GPU allows 4 gives 4. The inner max keeps the upper bound from falling
  // below 1, which std::clamp does not allow.
  samples = std::clamp(antiAliasing, 1, std::max(1, static_cast<int>(maxSamples)));

  glGenTextures(1, &colorTexture);
  glBindTexture(GL_TEXTURE_2D, colorTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampling(colorTexture);
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Start transparent black, whatever the driver left in the memory. The multisampled
  // buffer is made when first drawn into (a screen that only shows rectangles never is).
  if (complete) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Leaves framebuffer 0 bound, not the one bound before, so callers bind what they need after
  // asking for it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("[Render] RenderTexture '" + name + "' of " + std::to_string(width) + " x " + std::to_string(height) +
               " cannot be drawn into (incomplete framebuffer)");
    Release();
    return false;
  }
  return true;
}

void RenderTexture::Release() {
  // GL names mean something only in their own context; elsewhere the same number may belong to
  // another object, so then they are just forgotten.
  if (created && contextId == GLContext::CurrentId()) {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (colorTexture) glDeleteTextures(1, &colorTexture);
  }
  colorTexture = resolveFbo = msaaFbo = msaaColor = 0;
  created = false;
  samples = 0;
}

uint32_t RenderTexture::BindableTexture() {
  if (!Create()) return 0;
  // Repeated on each use so that a filter or wrap mode changed after creation still takes effect.
  ApplySampling(colorTexture);
  return colorTexture;
}

uint32_t RenderTexture::DrawFramebuffer() {
  if (!Create()) return 0;
  if (samples > 1 && !msaaFbo) CreateSamples();
  return msaaFbo ? msaaFbo : resolveFbo;
}

// The multisampled buffer, transparent black like the texture was made; without it (an
// incomplete framebuffer, logged) the target draws without samples.
void RenderTexture::CreateSamples() {
  glGenRenderbuffers(1, &msaaColor);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
  // Same format and size as the texture, which the resolving blit in Resolve() relies on.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &msaaFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    Log::Error("[Render] RenderTexture '" + name + "' of " + std::to_string(width) + " x " + std::to_string(height) +
               " cannot be multisampled (incomplete framebuffer); drawing without samples");
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    msaaFbo = msaaColor = 0;
    // Stops DrawFramebuffer() from trying again on every call; Create() works the number out
    // afresh after a Release().
    samples = 1;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint32_t RenderTexture::ReadFramebuffer() {
  if (!Create()) return 0;
  return resolveFbo;
}

void RenderTexture::Resolve() {
  // Without a multisampled buffer the drawing went straight into the texture.
  if (!msaaFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
