#include "engine/window/sdl_gl_context.h"

#include <SDL.h>

namespace engine {

SdlGLContext::SdlGLContext(SDL_Window* w, void* c, bool g, bool p) : window(w), context(c), gles(g), paced(p) {
  MakeCurrent();
}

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

namespace {

int RefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  return SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

}  // namespace

void SdlGLContext::Present() {
  SDL_GL_SwapWindow(window);
  // With vsync asked for, frames are not shown faster than the display refreshes even
  // where the driver does not wait (a software rasteriser on a virtual display): a
  // frame drawn sooner waits out the rest of the refresh instead of drawing another.
  Uint64 now = SDL_GetPerformanceCounter();
  if (paced && lastPresent != 0) {
    double period = 1.0 / RefreshRate(window);
    double elapsed = static_cast<double>(now - lastPresent) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (elapsed < period - 0.001) {
      SDL_Delay(static_cast<Uint32>((period - elapsed) * 1000.0));
      now = SDL_GetPerformanceCounter();
    }
  }
  lastPresent = now;
}

void SdlGLContext::Idle() {
  // A frame that changed nothing is not presented, so vsync does not pace the loop:
  // wait one refresh of the window's display instead.
  SDL_Delay(static_cast<Uint32>(1000 / RefreshRate(window)));
  lastPresent = 0;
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
