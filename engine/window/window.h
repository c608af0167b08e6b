// engine/window: the desktop window of the game (SDL2): a resizable window with an
// OpenGL context for the renderer, and the event pump that feeds the input system.
// The mouse acts as one finger; the wheel, and a drag with ctrl held, act as a
// two-finger pinch; Escape is the back key; real touch events pass through.
#pragma once

#include <memory>
#include <string>

namespace engine {

class GLContext;
class PointerTranslator;

struct WindowOptions {
  std::string title = "Numbrush";
  int width = 540;  // in window points
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;  // desktop-sized full screen at start (F11 switches)
  std::string iconPath;     // a PNG for the window's icon; "" keeps the default
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window with a GL 3.3 core context (GLES 3.0 when core is refused).
  // Null, with error filled, when there is no display or no GL.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

  // The context for a RenderSystem; the window must outlive it. Once only.
  std::unique_ptr<GLContext> TakeContext();

  // Handles pending events: input goes to InputSystem::Instance(), resizes to
  // Screen::SetSize. Returns false once the window was asked to close.
  bool PumpEvents();

  // Switches between the window and desktop-sized full screen (F11 does it too).
  void SetFullscreen(bool on);
  bool IsFullscreen() const;

  int DrawableWidth() const;
  int DrawableHeight() const;

 private:
  Window();
  void UpdateScreenSize();
  void SetIcon(const std::string& pngPath);

  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
