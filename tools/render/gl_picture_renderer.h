// The GL back end of the render tool: draws a prepared picture with the engine's
// renderer (what the game draws) into a 4x multisampled render texture at
// `supersample` times the size, reads it back and averages the blocks. Needs EGL
// with Mesa; its start-up (driver loading, shader compilation) is paid in Open.
#pragma once

#include <memory>
#include <string>

#include "tools/render/svg_picture.h"

namespace engine {
class Engine;
class ManualClock;
class RenderSystem;
class RenderTexture;
}  // namespace engine

namespace render_tools {

class GlPictureRenderer {
 public:
  GlPictureRenderer();
  ~GlPictureRenderer();
  // False (with error) when no GL is available.
  bool Open(std::string& error);
  bool Draw(const PreparedPicture& prepared, Picture& out, std::string& error);

 private:
  std::unique_ptr<engine::ManualClock> clock;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderSystem> render;
  // The multisampled target, kept while the drawn size stays the same (a batch at one
  // size makes it once).
  std::shared_ptr<engine::RenderTexture> target;
};

}  // namespace render_tools
