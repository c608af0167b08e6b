#include "engine/window/sdl_gl_context.h"

#include <SDL.h>

namespace engine {

SdlGLContext::SdlGLContext(SDL_Window* w, void* c, bool g) : window(w), context(c), gles(g) { MakeCurrent(); }

SdlGLContext::~SdlGLContext() {
  MarkReleased();
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool SdlGLContext::MakeCurrent() {
  if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) != 0) return false;
  MarkCurrent();
  return true;
}

void SdlGLContext::Present() { SDL_GL_SwapWindow(window); }

void SdlGLContext::Idle() {
  // A frame that changed nothing is not presented, so vsync does not pace the loop:
  // wait one refresh of the window's display instead.
  SDL_DisplayMode mode{};
  int rate = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  SDL_Delay(static_cast<Uint32>(1000 / rate));
}

int SdlGLContext::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return w;
}

int SdlGLContext::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return h;
}

}  // namespace engine
