// Internal to engine/window: the GL context of an SDL window.
#pragma once

#include "engine/render/gl_context.h"

struct SDL_Window;

namespace engine {

class SdlGLContext : public GLContext {
 public:
  // Takes over a context made for window (SDL_GLContext, as a void pointer). With paced,
  // frames are presented at most once per refresh of the window's display.
  SdlGLContext(SDL_Window* window, void* context, bool gles, bool paced);
  ~SdlGLContext() override;

  bool MakeCurrent() override;
  void Present() override;
  void Idle() override;
  int DrawableWidth() const override;
  int DrawableHeight() const override;
  bool IsGLES() const override { return gles; }

 private:
  SDL_Window* window;
  void* context;
  bool gles;
  bool paced;
  // When the last frame was presented (SDL performance counter; 0 after an idle frame).
  unsigned long long lastPresent = 0;
};

}  // namespace engine
