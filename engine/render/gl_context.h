// The OpenGL context the renderer draws with: an EGL surfaceless context for headless
// runs and tests, or the window's context. Exactly one is current at a time; the
// renderer always draws into its own framebuffers, so pixels do not depend on which.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GLContext {
 public:
  virtual ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  // Creates a GL 3.3 core context on EGL without any surface (Mesa's surfaceless
  // platform, then the default display). Null, with error filled, when none can be had.
  static std::unique_ptr<GLContext> CreateHeadless(std::string& error);
  // The context current on this thread, or null.
  static GLContext* Current();

  virtual bool MakeCurrent() = 0;
  // Shows the default framebuffer (window contexts); headless contexts do nothing.
  virtual void Present() {}
  // Called instead of Present in a frame that left the picture as it was; a window
  // waits about one display refresh here, as a presented frame would.
  virtual void Idle() {}
  // Size of the default framebuffer in pixels; 0 x 0 when there is none (headless).
  virtual int DrawableWidth() const { return 0; }
  virtual int DrawableHeight() const { return 0; }
  // OpenGL ES 3.0 rather than desktop GL 3.3 (changes the shader header).
  virtual bool IsGLES() const { return false; }

  // A number unique to this context in the process. GL objects remember the context
  // they were made in, and are made again after a context was replaced.
  uint64_t Id() const { return id; }
  // Id of the current context; 0 when none.
  static uint64_t CurrentId();

 protected:
  GLContext();
  // Subclasses call these when they make their context current or destroy it.
  void MarkCurrent();
  void MarkReleased();

 private:
  uint64_t id;
};

}  // namespace engine
