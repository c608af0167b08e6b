// engine/render: OpenGL 3.3 core (GLES 3.0 shader variant) drawing of the scene.
// Meshes, materials, mesh and sprite renderers, textures, orthographic cameras,
// render textures with MSAA, pixel read-back, PNG/JPEG codecs, a 2D overlay batch.
// Built on EGL (headless) or the window's context, libpng and libjpeg-turbo.
// Every frame draws into the renderer's own RGBA8 targets; the window only shows
// the resolved screen target, so headless pictures equal window pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class Batch2D;
class Camera;
class GLContext;
class Texture2D;

// The frame's render phase: draws every enabled camera (render texture targets
// first, then the screen, each group by camera depth), then the overlay passes on
// the screen, then shows the screen in the window when there is one. Create one per
// process after the Engine, and add it with Engine::AddSystem (done by the
// constructor; the destructor removes it).
class RenderSystem : public EngineSystem {
 public:
  using OverlayPass = std::function<void(Batch2D&)>;

  // Takes over a context (headless or window). Screen MSAA comes from the setting
  // "render.msaa" (4 by default, clamped to the GPU's limit).
  explicit RenderSystem(std::unique_ptr<GLContext> context);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // A render system on a headless EGL context; null (with a log line) when no GL is
  // available.
  static std::unique_ptr<RenderSystem> CreateHeadless();
  static RenderSystem* Instance();

  void Render() override;

  // Overlay passes draw on the screen after the cameras, in ascending order (then
  // in the order added). The returned id removes the pass.
  int AddOverlayPass(int order, OverlayPass pass);
  void RemoveOverlayPass(int id);

  // What the screen shows after the last frame, as RGB24 (false when nothing was
  // drawn yet). Writes PNG files atomically.
  bool CaptureScreen(Texture2D& out);
  bool SaveScreenshot(const std::string& path, std::string& error);

  // When on demand (headless runs), the screen is drawn only in frames for which
  // RequestScreen() was called, such as a screenshot's; render textures always draw.
  void SetScreenOnDemand(bool onDemand) { screenOnDemand = onDemand; }
  void RequestScreen() { screenRequested = true; }

  GLContext& Context() { return *context; }
  int MaxSamples() const { return maxSamples; }
  int ScreenSamples() const { return screenSamples; }
  // Renderers drawn in the last frame, over all cameras (stats and tests).
  int LastDrawCount() const { return lastDrawCount; }
  // Screen frames drawn since start (frames skipped as unchanged do not count).
  int64_t DrawnFrameCount() const { return drawnFrames; }

  // A screen frame that would draw exactly what the last one drew (same cameras, draw
  // lists, meshes, materials, textures, matrices and overlay) is not drawn again: the
  // screen keeps its pixels and the window is not presented. The setting
  // "render.skipUnchanged" (true by default) turns it off. Invalidate forces the next
  // frame to draw (the window was uncovered).
  bool LastFrameSkipped() const { return lastFrameSkipped; }
  void SetSkipUnchanged(bool value) { skipUnchanged = value; }
  // A screen frame whose cameras only clear and whose overlay is axis-aligned rectangles
  // with edges on whole pixels is drawn without samples: the same picture, for less
  // work. The setting "render.msaaOnlyWhereNeeded" (true by default) turns it off.
  void SetMsaaOnlyWhereNeeded(bool value) { msaaOnlyWhereNeeded = value; }
  // False lets rectangles anywhere go without samples too: faster, but an edge between
  // pixels (a list while it scrolls) is not softened. The setting
  // "render.softenRectangleEdges" (true by default).
  void SetSoftenRectangleEdges(bool value) { softenRectangleEdges = value; }
  // The last screen frame was drawn without samples (stats and tests).
  bool LastFrameWithoutSamples() const { return lastFrameWithoutSamples; }
  void Invalidate();

  // While a camera moves (the player pans or pinches), its picture comes from a
  // cached texture of what it sees at the current zoom, with a margin around the
  // view, drawn as one quad that follows the camera. The cache is drawn again when
  // anything it shows changes, when the view leaves it or when the zoom leaves what
  // its resolution allows. Null ends the motion: the next frame draws in full.
  // Cameras that do not clear to a solid colour are always drawn in full.
  void CacheWhileMoving(Camera* camera);
  Camera* MovingCamera() const;
  // Times the moving camera's cache was drawn (stats and tests).
  int CacheDrawCount() const;
  // Times the overlay was drawn into its layer for moving frames (stats and tests).
  int OverlayLayerDrawCount() const;

  // Draws one camera now into its target (outside the frame: tests, tools).
  void RenderCamera(Camera& camera);
  // The screen target's framebuffer to read from (renderer internals).
  uint32_t ScreenReadFramebuffer();

 private:
  void Show(int width, int height, int drawableWidth, int drawableHeight);

  struct Impl;
  std::unique_ptr<GLContext> context;
  std::unique_ptr<Impl> impl;
  int maxSamples = 1;
  int screenSamples = 1;
  int lastDrawCount = 0;
  int64_t drawnFrames = 0;
  bool screenOnDemand = false;
  bool screenRequested = false;
  bool skipUnchanged = true;
  bool msaaOnlyWhereNeeded = true;
  bool softenRectangleEdges = true;
  bool lastFrameSkipped = false;
  bool lastFrameWithoutSamples = false;
};

}  // namespace engine
