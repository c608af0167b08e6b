/*
 * Opens an SDL window with an OpenGL context and hands its events to the rest of the engine. Open
 * creates window and context together, then applies vsync, icon and full screen and measures the
 * result. TakeContext passes the context to an SdlGLContext, which deletes it from then on.
 * UpdateScreenSize gives Screen and the pointer translator their sizes, and every size change ends
 * there, so drawing and input agree. PumpEvents tries each event as a quit, a window event, F11
 * and text before it reaches the pointers.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/application_events.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/core/screen.h"
#include "engine/window/pointer_translator.h"
#include "engine/window/sdl_clipboard.h"
#include "engine/window/sdl_gl_context.h"
#include "engine/window/sdl_text_events.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool vsync = true;
  bool contextTaken = false;
  PointerTranslator pointers;
};

Window::Window() : impl(std::make_unique<Impl>()) {}

// Takes things down in reverse: the clipboard needs video, the context needs its window, and the
// window needs the subsystem.
Window::~Window() {
  Device::SetClipboard(nullptr);
  // A context never handed over is ours to delete.
  if (impl->context && !impl->contextTaken) SDL_GL_DeleteContext(impl->context);
  if (impl->window) SDL_DestroyWindow(impl->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  // Made only once video has started, because the destructor shuts it down; from here an early
  // return cleans up through it.
  std::unique_ptr<Window> window(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
  // All drawing goes to the renderer's own targets, so the window needs no depth or
  // multisampling of its own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  // SDL reads these attributes when the window and context are created, so each attempt sets them
  // first and makes a new window. error keeps the latest failure even if the next attempt
  // succeeds, so success shows in the returned pointer.
  for (Attempt a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}}) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    window->impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            options.width, options.height, flags);
    if (!window->impl->window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    window->impl->context = SDL_GL_CreateContext(window->impl->window);
    if (window->impl->context) {
      window->impl->gles = a.gles;
      break;
    }
    error = std::string("no OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(window->impl->window);
    // Cleared so that the destructor does not destroy the same window again.
    window->impl->window = nullptr;
  }
  if (!window->impl->context) return nullptr;
  // Acts on the current context, which SDL_GL_CreateContext has just made current.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // Keeps what was asked for, not what the driver granted; TakeContext passes it on for pacing
  // frames.
  window->impl->vsync = options.vsync;
  if (!options.iconPath.empty()) window->SetIcon(options.iconPath);
  if (options.fullscreen) window->SetFullscreen(true);
  window->UpdateScreenSize();
  Log::Info("[Window] Opened " + std::to_string(window->DrawableWidth()) + " x " +
            std::to_string(window->DrawableHeight()) + (window->impl->gles ? " (GLES 3.0)" : " (GL 3.3 core)"));
  Device::SetClipboard(std::make_shared<SdlClipboard>());
  return window;
}

std::unique_ptr<GLContext> Window::TakeContext() {
  // A second call gets null, so two owners can never delete the same context.
  if (impl->contextTaken || !impl->context) return nullptr;
  impl->contextTaken = true;
  return std::make_unique<SdlGLContext>(impl->window, impl->context, impl->gles, impl->vsync);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl->window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl->window, &w, &h);
  return h;
}

void Window::UpdateScreenSize() {
  int pw = DrawableWidth(), ph = DrawableHeight(), ww = 0, wh = 0;
  SDL_GetWindowSize(impl->window, &ww, &wh);
  // Keeps the previous sizes when any is zero, which also avoids dividing by zero below.
  if (pw <= 0 || ph <= 0 || ww <= 0 || wh <= 0) return;
  Screen::SetSize(pw, ph);
  // On a display with two pixels per point, a 540 x 960 window has 1080 x 1920 pixels: both scales
  // are 2 and the height is 1920.
  impl->pointers.SetScale(float(pw) / float(ww), float(ph) / float(wh), ph);
}

void Window::SetIcon(const std::string& pngPath) {
  FileReadResult file = AtomicFile::Read(pngPath, 4u << 20);
  Texture2D picture(1, 1);
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.content.data()), file.content.size());
  // A failed read is caught before decoding. A bad icon costs only a warning, and the window stays
  // usable.
  if (!file.Ok() || picture.LoadImage(bytes, 1024, 1024) != ImageError::None) {
    Log::Warning("[Window] No window icon: cannot read " + pngPath);
    return;
  }
  // The texture keeps the bottom row first; SDL wants the top row first.
  std::vector<uint8_t> rgba = picture.GetPixels32();
  const int w = picture.Width(), h = picture.Height(), stride = w * 4;
  std::vector<uint8_t> topDown(rgba.size());
  // Row y is copied from row h - 1 - y: with 32 rows, the first comes from row 31.
  for (int y = 0; y < h; ++y)
    std::copy_n(rgba.begin() + static_cast<size_t>(h - 1 - y) * stride, stride, topDown.begin() + static_cast<size_t>(y) * stride);
  // The surface borrows topDown's memory without copying it, so the vector must outlive the
  // surface.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), w, h, 32, stride, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(impl->window, surface);
  SDL_FreeSurface(surface);
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("[Window] Cannot switch full screen: ") + SDL_GetError());
  // Measured again even after a failed switch, which just finds the old size.
  UpdateScreenSize();
}

// The desktop flag includes the plain full screen bit, so either kind counts.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::PumpEvents() {
  // Starts as true on each call, so only the call that meets the close request returns false. The
  // loop still empties the queue after it.
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      open = false;
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
      // SDL sends this for resizes by the player and by the program alike.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
      // The window's pixels may be gone (uncovered, restored): draw the next frame.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED)
        if (RenderSystem* render = RenderSystem::Instance()) render->Invalidate();
      // The desktop's pause and resume: the game saves what must survive when the
      // player leaves the window.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ApplicationEvents::Pause();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ApplicationEvents::Resume();
      continue;
    }
    // Repeats are left out, or holding F11 would keep switching back and forth.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
      SetFullscreen(!IsFullscreen());
      continue;
    }
    // Text and drops end here; Backspace and Enter also go on to the pointer translator as keys.
    if (SdlTextEvents::Handle(event)) continue;
    if (InputSystem* input = InputSystem::Instance()) impl->pointers.Handle(event, *input);
  }
  return open;
}

}  // namespace engine
