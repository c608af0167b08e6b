// The headless GL context: EGL on Mesa's surfaceless platform (or the default display).
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "engine/render/gl_context.h"

namespace engine {
namespace {

// A GL 3.3 core context on an EGL display without surfaces: all drawing goes to the
// renderer's framebuffers, so no pbuffer or window is needed.
class HeadlessContext : public GLContext {
 public:
  ~HeadlessContext() override {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    MarkReleased();
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    // The display stays initialised until the process ends: the next context reuses
    // it, and the driver stays loaded, so leak reports can name its frames.
  }

  bool Open(std::string& error) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        display = EGL_NO_DISPLAY;
        error = "no EGL display";
        return false;
      }
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = "EGL cannot bind desktop OpenGL";
      return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
      error = "cannot create a GL 3.3 core context (EGL error " + std::to_string(eglGetError()) + ")";
      return false;
    }
    if (!MakeCurrent()) {
      error = "cannot make the GL context current (EGL error " + std::to_string(eglGetError()) + ")";
      return false;
    }
    return true;
  }

  bool MakeCurrent() override {
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return false;
    MarkCurrent();
    return true;
  }

 private:
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::CreateHeadless(std::string& error) {
  auto context = std::make_unique<HeadlessContext>();
  if (!context->Open(error)) return nullptr;
  return context;
}

}  // namespace engine
