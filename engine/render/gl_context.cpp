#include "engine/render/gl_context.h"

#include "engine/render/detail/spare_mesh_buffers.h"

namespace engine {
namespace {

GLContext* current = nullptr;
uint64_t lastId = 0;

}  // namespace

GLContext::GLContext() : id(++lastId) {}

uint64_t GLContext::CurrentId() { return current ? current->id : 0; }

GLContext::~GLContext() {
  if (current == this) current = nullptr;
  render::detail::SpareMeshBuffers::Forget(id);
}

GLContext* GLContext::Current() { return current; }
void GLContext::MarkCurrent() { current = this; }
void GLContext::MarkReleased() {
  if (current == this) current = nullptr;
}

}  // namespace engine

// Mesa's drivers keep some allocations until the process ends (compiled shader caches,
// the LLVM JIT); LeakSanitizer would report them in every program that draws. Only
// those libraries are suppressed, so leaks in our own code still fail sanitizer runs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\n"
         "leak:swrast_dri\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa\n"
         "leak:libGLX_mesa\n"
         "leak:libglapi\n"
         "leak:libdrm\n"
         "leak:libX11\n"
         "leak:libSDL2\n";
}
