// The frame pass: which cameras draw, in what order, and whether the screen needs
// drawing at all. The steps live apart: the camera pass (detail/camera_pass), the frame
// signature (detail/frame_signature), the moving camera's picture with its overlay
// layer (detail/motion_cache) and screen capture (detail/screen_capture).
#include "engine/render/render_system.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/settings.h"
#include "engine/render/batch_2d.h"
#include "engine/render/camera.h"
#include "engine/render/detail/camera_pass.h"
#include "engine/render/detail/frame_signature.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/motion_cache.h"
#include "engine/render/detail/screen_capture.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/detail/spare_mesh_buffers.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

namespace engine {
namespace {

RenderSystem* instance = nullptr;

using render::detail::DrawItem;

}  // namespace

struct RenderSystem::Impl {
  render::detail::Shaders shaders;
  std::unique_ptr<RenderTexture> screen;
  Batch2D batch;
  struct Pass {
    int id;
    int order;
    OverlayPass draw;
  };
  std::vector<Pass> passes;
  int nextPassId = 1;
  bool drawn = false;
  bool inRender = false;
  render::detail::CameraPass cameraPass{shaders};
  render::detail::FrameSignature signature;
  render::detail::MotionCache motion{shaders, cameraPass};

  // The frame's renderers are let go; nothing is drawn until the next Gather.
  void EndFrame() {
    inRender = false;
    cameraPass.EndFrame();
  }
  RenderTexture* BindTarget(const Camera& camera, int screenSamples);
  // Signs the screen cameras' draw lists (kept in screenItems, one per camera) and the
  // overlay's recording; false when the frame signs like the last one drawn.
  void SignScreen(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last,
                  std::vector<std::vector<DrawItem>>& screenItems);
  uint64_t RecordOverlay(int width, int height);
  // True when the screen cameras draw nothing this frame (they only clear).
  bool OnlyClears(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last,
                  const std::vector<std::vector<DrawItem>>& screenItems);
  void DrawSingleSample(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last, bool overlay);
  void ClearScreen();
};

RenderSystem::RenderSystem(std::unique_ptr<GLContext> ctx)
    : EngineSystem(1000), context(std::move(ctx)), impl(std::make_unique<Impl>()) {
  if (instance) Log::Warning("[Render] A second RenderSystem replaces the first");
  instance = this;
  context->MakeCurrent();
  if (!impl->shaders.Create(context->IsGLES())) Log::Error("[Render] Shaders could not be built; nothing will draw");
  render::detail::SetCurrentShaders(&impl->shaders);
  GLint samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  maxSamples = std::max(1, static_cast<int>(samples));
  long long wanted = Settings::GetInt("render.msaa", 4);
  screenSamples = std::clamp(static_cast<int>(std::clamp(wanted, 1LL, 64LL)), 1, maxSamples);
  skipUnchanged = Settings::GetBool("render.skipUnchanged", true);
  msaaOnlyWhereNeeded = Settings::GetBool("render.msaaOnlyWhereNeeded", true);
  softenRectangleEdges = Settings::GetBool("render.softenRectangleEdges", true);
  if (Engine* engine = Engine::InstanceOrNull()) engine->AddSystem(this);
}

RenderSystem::~RenderSystem() {
  if (Engine* engine = Engine::InstanceOrNull()) engine->RemoveSystem(this);
  context->MakeCurrent();
  impl->screen.reset();
  render::detail::SpareMeshBuffers::Trim(true);
  impl->shaders.Destroy();
  render::detail::SetCurrentShaders(nullptr);
  if (instance == this) instance = nullptr;
  impl.reset();
  context.reset();
}

std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless() {
  std::string error;
  auto context = GLContext::CreateHeadless(error);
  if (!context) {
    Log::Error("[Render] No headless OpenGL context: " + error);
    return nullptr;
  }
  return std::make_unique<RenderSystem>(std::move(context));
}

RenderSystem* RenderSystem::Instance() { return instance; }

int RenderSystem::AddOverlayPass(int order, OverlayPass pass) {
  int id = impl->nextPassId++;
  auto& passes = impl->passes;
  auto at = std::upper_bound(passes.begin(), passes.end(), order,
                             [](int o, const Impl::Pass& p) { return o < p.order; });
  passes.insert(at, {id, order, std::move(pass)});
  return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
  auto& passes = impl->passes;
  passes.erase(std::remove_if(passes.begin(), passes.end(), [id](const Impl::Pass& p) { return p.id == id; }),
               passes.end());
}

uint32_t RenderSystem::ScreenReadFramebuffer() {
  if (!impl->screen) return 0;
  return impl->screen->ReadFramebuffer();
}

void RenderSystem::Render() {
  if (GLContext::Current() != context.get()) context->MakeCurrent();
  render::detail::SpareMeshBuffers::Trim();
  int w = Screen::Width(), h = Screen::Height();
  if (!impl->screen || impl->screen->Width() != w || impl->screen->Height() != h) {
    impl->screen = std::make_unique<RenderTexture>(w, h, screenSamples);
    impl->screen->SetName("Screen");
    impl->drawn = false;
  }
  lastDrawCount = 0;
  lastFrameSkipped = false;
  lastFrameWithoutSamples = false;

  // Headless runs draw the screen only for frames someone will look at; cameras that
  // draw into render textures run every frame either way.
  bool drawScreen = !screenOnDemand || screenRequested;
  screenRequested = false;
  std::vector<Camera*> cameras;
  for (Camera* c : Camera::AllCameras())
    if (c->IsActiveAndEnabled() && (drawScreen || c->TargetTexture())) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    bool at = a->TargetTexture() != nullptr, bt = b->TargetTexture() != nullptr;
    if (at != bt) return at;
    return a->depth < b->depth;
  });

  // Renderers are gathered once per frame for all cameras, and not at all on frames
  // where no camera draws (a headless frame nobody looks at).
  if (!cameras.empty()) impl->cameraPass.Gather();
  impl->inRender = true;
  auto screenCameras = std::find_if(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->TargetTexture(); });
  for (auto it = cameras.begin(); it != screenCameras; ++it) RenderCamera(**it);
  if (!drawScreen) {
    impl->EndFrame();
    return;
  }

  // What the screen would show: each camera's sorted draw list and the recorded
  // overlay, signed. A frame that signs like the last drawn one leaves the screen
  // (and the window) as they are.
  impl->signature.Begin();
  int dw = context->DrawableWidth(), dh = context->DrawableHeight();
  for (int v : {w, h, dw, dh}) impl->signature.Add(&v, sizeof v);
  std::vector<std::vector<DrawItem>> screenItems;
  impl->SignScreen(screenCameras, cameras.end(), screenItems);
  bool overlay = !impl->passes.empty();
  uint64_t overlaySignature = overlay ? impl->RecordOverlay(w, h) : 0;
  bool unchanged = skipUnchanged && impl->drawn && impl->signature.SameAsLast();
  if (unchanged) {
    impl->EndFrame();
    lastFrameSkipped = true;
    context->Idle();
    return;
  }
  impl->signature.Keep();

  // The moving camera alone on the screen: its cached picture and the overlay layer,
  // straight into the single-sample screen.
  if (screenSamples > 1 && std::next(screenCameras) == cameras.end() && impl->motion.IsMoving(**screenCameras)) {
    Camera& camera = **screenCameras;
    Matrix4x4 view = camera.WorldToCameraMatrix();
    lastDrawCount +=
        impl->motion.DrawFrame(camera, view, overlay, overlaySignature, screenSamples, *impl->screen, impl->batch);
    impl->EndFrame();
    impl->screen->MarkContentChanged();
    impl->drawn = true;
    Show(w, h, dw, dh);
    return;
  }

  // Cameras that only clear and an overlay of axis-aligned rectangles on whole pixels
  // (the splash, menus, a gallery at rest): samples would change no pixel, so the frame
  // goes straight into the single-sample screen, sparing the driver the samples and the
  // resolve. Without softened rectangle edges, rectangles anywhere go the same way.
  if (screenSamples > 1 && msaaOnlyWhereNeeded &&
      (!overlay || impl->batch.RecordedOnlyRectangles(softenRectangleEdges)) &&
      impl->OnlyClears(screenCameras, cameras.end(), screenItems)) {
    impl->DrawSingleSample(screenCameras, cameras.end(), overlay);
    lastFrameWithoutSamples = true;
    impl->EndFrame();
    impl->screen->MarkContentChanged();
    impl->drawn = true;
    Show(w, h, dw, dh);
    return;
  }

  bool screenCleared = false;
  size_t index = 0;
  for (auto it = screenCameras; it != cameras.end(); ++it, ++index) {
    Camera& camera = **it;
    if (!screenCleared) {
      screenCleared = true;
      if (camera.clearFlags != CameraClearFlags::SolidColor) impl->ClearScreen();
    }
    Matrix4x4 view = camera.WorldToCameraMatrix();
    if (impl->motion.IsMoving(camera)) {
      impl->motion.Refresh(camera, view, screenSamples);
      if (!impl->BindTarget(camera, screenSamples)) continue;
      lastDrawCount += impl->motion.DrawQuad(camera.ProjectionMatrix() * view);
      continue;
    }
    if (!impl->BindTarget(camera, screenSamples)) continue;
    impl->cameraPass.Items() = std::move(screenItems[index]);
    lastDrawCount += impl->cameraPass.DrawItems(camera.ProjectionMatrix() * view);
    impl->cameraPass.Items().clear();
  }
  if (!screenCleared) impl->ClearScreen();

  if (overlay) {
    glBindFramebuffer(GL_FRAMEBUFFER, impl->screen->DrawFramebuffer());
    impl->batch.Submit();
  }
  impl->EndFrame();
  impl->screen->Resolve();
  impl->screen->MarkContentChanged();
  impl->drawn = true;
  Show(w, h, dw, dh);
}

void RenderSystem::Impl::SignScreen(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last,
                                    std::vector<std::vector<DrawItem>>& screenItems) {
  for (auto it = first; it != last; ++it) {
    Camera& camera = **it;
    Matrix4x4 view = camera.WorldToCameraMatrix();
    std::vector<DrawItem>& items = cameraPass.Items();
    if (motion.IsMoving(camera)) {
      // Its picture depends on the camera and the cached content only.
      items.clear();
      signature.AddCamera(camera, camera.ProjectionMatrix() * view, items);
      uint64_t content = motion.TakeFrameContent(camera);
      signature.Add(&content, sizeof content);
      screenItems.emplace_back();
      continue;
    }
    cameraPass.CollectVisible(camera, view);
    cameraPass.SortItems();
    signature.AddCamera(camera, camera.ProjectionMatrix() * view, items);
    screenItems.push_back(std::move(items));
    items.clear();
  }
}

// The overlay passes into the batch's recording; its signature goes into the frame's.
uint64_t RenderSystem::Impl::RecordOverlay(int width, int height) {
  // A pass may add or remove passes: walk a copy.
  auto walked = passes;
  batch.BeginRecording(width, height);
  for (auto& pass : walked) pass.draw(batch);
  uint64_t recording = batch.EndRecording();
  signature.Add(&recording, sizeof recording);
  return recording;
}

// The screen's samples cleared to opaque black, for a first camera that does not clear.
bool RenderSystem::Impl::OnlyClears(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last,
                                    const std::vector<std::vector<DrawItem>>& screenItems) {
  for (auto it = first; it != last; ++it)
    if (motion.IsMoving(**it)) return false;
  for (const std::vector<DrawItem>& items : screenItems)
    if (!items.empty()) return false;
  return true;
}

// What the cameras' clears leave (the last solid colour; black when none clears to one),
// then the overlay, on the screen's resolved (single-sample) target.
void RenderSystem::Impl::DrawSingleSample(std::vector<Camera*>::iterator first, std::vector<Camera*>::iterator last,
                                          bool overlay) {
  Color background(0, 0, 0, 1);
  for (auto it = first; it != last; ++it)
    if ((*it)->clearFlags == CameraClearFlags::SolidColor) background = (*it)->backgroundColor;
  glBindFramebuffer(GL_FRAMEBUFFER, screen->ReadFramebuffer());
  glViewport(0, 0, screen->Width(), screen->Height());
  glDisable(GL_SCISSOR_TEST);
  glClearColor(background.r, background.g, background.b, background.a);
  glClear(GL_COLOR_BUFFER_BIT);
  if (overlay) batch.Submit();
}

void RenderSystem::Impl::ClearScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, screen->DrawFramebuffer());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The resolved screen into the window's drawable, presented.
void RenderSystem::Show(int w, int h, int dw, int dh) {
  ++drawnFrames;
  if (dw > 0 && dh > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->screen->ReadFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The blit covers the whole drawable, so it is not cleared first (a clear would be
    // one more pass of the driver over the window's pixels).
    glViewport(0, 0, dw, dh);
    glBlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    context->Present();
  }
}

void RenderSystem::Invalidate() { impl->signature.Forget(); }

void RenderSystem::CacheWhileMoving(Camera* camera) {
  if (impl->motion.Follow(camera) && !camera) Invalidate();
}

Camera* RenderSystem::MovingCamera() const { return impl->motion.MovingCamera(); }
int RenderSystem::CacheDrawCount() const { return impl->motion.Draws(); }
int RenderSystem::OverlayLayerDrawCount() const { return impl->motion.OverlayDraws(); }

// The camera's texture or the screen (made at the screen's size), bound, cleared as
// the camera asks; null when it has no framebuffer.
RenderTexture* RenderSystem::Impl::BindTarget(const Camera& camera, int screenSamples) {
  RenderTexture* target = camera.TargetTexture().get();
  if (!target) {
    int w = Screen::Width(), h = Screen::Height();
    if (!screen || screen->Width() != w || screen->Height() != h)
      screen = std::make_unique<RenderTexture>(w, h, screenSamples);
    target = screen.get();
  }
  return render::detail::CameraPass::BindForCamera(*target, camera) ? target : nullptr;
}

void RenderSystem::RenderCamera(Camera& camera) {
  if (GLContext::Current() != context.get()) context->MakeCurrent();
  RenderTexture* target = impl->BindTarget(camera, screenSamples);
  if (!target) return;
  bool alone = !impl->inRender;  // called by a test or tool, not by Render()
  if (alone) impl->cameraPass.Gather();

  Matrix4x4 view = camera.WorldToCameraMatrix();
  impl->cameraPass.CollectVisible(camera, view);
  impl->cameraPass.SortItems();
  lastDrawCount += impl->cameraPass.DrawItems(camera.ProjectionMatrix() * view);

  if (target != impl->screen.get()) {
    target->Resolve();
    target->MarkContentChanged();
  }
  if (alone) {
    if (target == impl->screen.get()) {
      target->Resolve();
      impl->drawn = true;
    }
    impl->cameraPass.EndFrame();
  }
}

bool RenderSystem::CaptureScreen(Texture2D& out) {
  if (!impl->drawn || !impl->screen) return false;
  if (GLContext::Current() != context.get()) context->MakeCurrent();
  return render::detail::ScreenCapture::Read(*impl->screen, out);
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) {
  Texture2D shot(1, 1, TextureFormat::RGB24);
  if (!CaptureScreen(shot)) {
    error = "nothing has been drawn yet";
    return false;
  }
  return render::detail::ScreenCapture::SavePng(shot, path, error);
}

}  // namespace engine
