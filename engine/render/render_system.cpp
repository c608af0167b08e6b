#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/batch_2d.h"
#include "engine/render/camera.h"
#include "engine/render/detail/change_stamp.h"
#include "engine/render/detail/gl.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/detail/spare_mesh_buffers.h"
#include "engine/render/detail/signature.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_layers.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

RenderSystem* instance = nullptr;
// How many draws DrawItems queues between flushes (see there). Every 64 cut the peak
// memory of 2,000 shapes on llvmpipe more but made the frame about a tenth slower.
constexpr int kDrawsPerFlush = 256;

// One renderer of the frame, with its place in the hierarchy walk.
struct Candidate {
  Renderer* renderer;
  int order;
};

struct DrawItem {
  Renderer* renderer;
  const Mesh* mesh;
  const Material* material;
  float distance;
  int order;
};

bool OnCameraLayers(const Camera& camera, const GameObject& object) {
  return (camera.cullingMask & RenderLayers::Mask(object.layer)) != 0;
}

void CollectRenderers(GameObject& object, std::vector<Candidate>& out) {
  if (!object.ActiveInHierarchy()) return;
  for (const auto& component : object.Components())
    if (auto* r = dynamic_cast<Renderer*>(component.get()); r && r->IsActiveAndEnabled())
      out.push_back({r, static_cast<int>(out.size())});
  for (size_t i = 0; i < object.ChildCount(); ++i) CollectRenderers(*object.Child(i), out);
}

// The screenshot's folder is made when missing; the file is replaced through the
// storage module's one atomic writer.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  FileError result = AtomicFile::Write(path, content);
  if (result == FileError::None) return true;
  error = "cannot write " + path + ": " + FileErrorName(result);
  return false;
}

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
  std::vector<Candidate> candidates;
  std::vector<DrawItem> items;
  std::shared_ptr<Material> defaultMesh = Material::Create(ShaderKind::Solid, "Default");
  std::shared_ptr<Material> defaultSprite = Material::Create(ShaderKind::Textured, "Sprite");

  // The enabled renderers in hierarchy order. The walk over the scenes is kept while
  // the engine's structure stamp stays (no component enabled or disabled, no object
  // attached, detached or reordered): pans, pinches and idle frames reuse it.
  std::vector<Candidate> gathered;
  uint64_t gatheredStamp = 0;
  const Engine* gatheredBy = nullptr;
  void Gather() {
    candidates.clear();
    Engine* engine = Engine::InstanceOrNull();
    if (!engine) return;
    if (engine != gatheredBy || engine->StructureStamp() != gatheredStamp) {
      gathered.clear();
      SceneManager& scenes = engine->Scenes();
      for (Scene* scene : {&scenes.PersistentScene(), &scenes.ActiveScene()})
        for (size_t i = 0; i < scene->RootCount(); ++i) CollectRenderers(*scene->Root(i), gathered);
      gatheredStamp = engine->StructureStamp();
      gatheredBy = engine;
    }
    candidates = gathered;
  }
  // The frame's renderers are let go; nothing is drawn until the next Gather.
  void EndFrame() {
    inRender = false;
    candidates.clear();
  }
  RenderTexture* BindTarget(const Camera& camera, int screenSamples);
  static bool BindForCamera(RenderTexture& target, const Camera& camera);
  static constexpr uint64_t kSignatureStart = render::detail::kSignatureStart;
  uint64_t signature = kSignatureStart;
  uint64_t lastSignature = kSignatureStart;
  void Sign(const void* bytes, size_t size) { render::detail::AddToSignature(signature, bytes, size); }
  void SignCamera(const Camera& camera, const Matrix4x4& viewProjection);
  static void SignRenderer(uint64_t& into, const Renderer& renderer, const Mesh* mesh, const Material* material);
  void CollectVisible(const Camera& camera, const Matrix4x4& view);
  void CollectVisible(const Camera& camera, const Matrix4x4& view, float halfWidth, float halfHeight);

  // The moving camera's picture, drawn at its zoom with a margin around the view.
  struct MotionCache {
    Ref<Camera> camera;
    std::unique_ptr<RenderTexture> texture;
    Matrix4x4 cameraToWorld;  // the camera's place when the picture was drawn
    float halfWidth = 0, halfHeight = 0;  // the picture's extent in that camera's space
    float size = 0;  // the zoom it was drawn at
    uint64_t content = 0;
    uint64_t frameContent = 0;  // this frame's, signed before drawing
    bool valid = false;
    int draws = 0;
    std::shared_ptr<Mesh> quad = Mesh::Create("MotionCacheQuad");
  } motion;
  static constexpr float kMotionMargin = 0.25f;  // of the view's size, on each side
  // Zooming in past this ratio blurs the picture; zooming out past it shows its edge.
  static constexpr float kMotionZoomIn = 1.1f, kMotionZoomOut = 1.25f;
  bool IsMoving(const Camera& camera) const {
    return motion.camera.Get() == &camera && camera.clearFlags == CameraClearFlags::SolidColor;
  }
  // What the moving camera's picture shows, watched so that a frame can tell whether
  // any of it changed without signing every shape: the gathered renderers (kept
  // while the structure stamp stays), the count of mesh and material changes, the
  // camera's layers and background, and per renderer what that count does not see
  // (its object's transform version and layer, tint and sorting order, the contents
  // of its textures). When the count moved, or for renderers other than mesh
  // renderers, each is signed in full and compared with its signature at the watch.
  struct Watched {
    const Renderer* renderer;
    const GameObject* object;
    const Texture* texture;
    const Texture* override;
    uint64_t textureStamp;
    uint64_t overrideStamp;
    uint64_t transform;
    uint64_t signature;  // as SignRenderer signs it
    Color tint;
    int sortingOrder;
    int layer;
    bool shown;  // on the camera's layers
    bool signedEveryFrame;  // not a mesh renderer: what it draws is not counted
  };
  struct MotionWatch {
    std::vector<Watched> renderers;
    uint64_t structure = 0;
    const Engine* engine = nullptr;
    uint64_t drawnChanges = 0;
    uint32_t cullingMask = 0;
    Color background;
    bool valid = false;
    uint64_t generation = 0;
  } watch;
  // The same value while nothing the picture shows changed, a new one after.
  uint64_t MotionContent(const Camera& camera);
  bool WatchedUnchanged(const Camera& camera);
  void Watch(const Camera& camera);
  // Runs a change of the renderer's own meshes without counting it as a change of the
  // watched picture (unless something else changed since the watch was taken).
  template <typename Change>
  void OwnMeshChange(Change change) {
    uint64_t before = render::detail::DrawnChangeCount();
    change();
    if (watch.drawnChanges == before) watch.drawnChanges = render::detail::DrawnChangeCount();
  }
  bool MotionCacheFits(const Camera& camera, const Matrix4x4& view, uint64_t content) const;
  void DrawMotionCache(Camera& camera, const Matrix4x4& view, int screenSamples);
  // Draws the picture again when it no longer fits this frame's view and content.
  void RefreshMotionCache(Camera& camera, const Matrix4x4& view, int screenSamples) {
    if (MotionCacheFits(camera, view, motion.frameContent)) return;
    DrawMotionCache(camera, view, screenSamples);
    motion.content = motion.frameContent;
  }
  // The picture's size in pixels for the current screen: the view and its margins.
  static int MotionCacheExtent(int screenPixels) {
    return static_cast<int>(std::lround(screenPixels * (1 + 2 * kMotionMargin)));
  }
  int DrawMotionQuad(const Matrix4x4& viewProjection);

  // A moving frame that only shows the cached picture goes straight into the
  // single-sample screen: the quad covers every pixel and needs no multisampling, so
  // the multisampled screen is neither cleared nor resolved. The overlay still needs
  // its samples: it is drawn into a transparent multisampled layer, kept while its
  // recording signs the same, and laid over the picture.
  struct OverlayLayer {
    std::unique_ptr<RenderTexture> texture;
    uint64_t signature = 0;
    bool valid = false;
    std::vector<std::array<int, 4>> areas;  // x, y, width, height of the pixels it may cover
    int draws = 0;
    std::shared_ptr<Mesh> quad = Mesh::Create("OverlayLayerQuad");
  } layer;
  int DrawMotionFrame(Camera& camera, const Matrix4x4& view, bool overlay, uint64_t overlaySignature,
                      int screenSamples);
  void DrawOverlayLayer(uint64_t overlaySignature, int screenSamples);
  void ComposeOverlayLayer();
  // One textured quad mesh under a matrix, with whatever blending is set.
  bool DrawTexturedQuad(Mesh& quad, const Matrix4x4& mvp, uint32_t texture);
  void SortItems();
  int DrawItems(const Matrix4x4& viewProjection);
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
  if (!cameras.empty()) impl->Gather();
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
  impl->signature = Impl::kSignatureStart;
  int dw = context->DrawableWidth(), dh = context->DrawableHeight();
  for (int v : {w, h, dw, dh}) impl->Sign(&v, sizeof v);
  std::vector<std::vector<DrawItem>> screenItems;
  for (auto it = screenCameras; it != cameras.end(); ++it) {
    Camera& camera = **it;
    Matrix4x4 view = camera.WorldToCameraMatrix();
    if (impl->IsMoving(camera)) {
      // Its picture depends on the camera and the cached content only.
      impl->items.clear();
      impl->SignCamera(camera, camera.ProjectionMatrix() * view);
      impl->motion.frameContent = impl->MotionContent(camera);
      impl->Sign(&impl->motion.frameContent, sizeof impl->motion.frameContent);
      screenItems.emplace_back();
      continue;
    }
    impl->CollectVisible(camera, view);
    impl->SortItems();
    impl->SignCamera(camera, camera.ProjectionMatrix() * view);
    screenItems.push_back(std::move(impl->items));
    impl->items.clear();
  }
  bool overlay = !impl->passes.empty();
  uint64_t overlaySignature = 0;
  if (overlay) {
    // A pass may add or remove passes: walk a copy.
    auto passes = impl->passes;
    impl->batch.BeginRecording(w, h);
    for (auto& pass : passes) pass.draw(impl->batch);
    overlaySignature = impl->batch.EndRecording();
    impl->Sign(&overlaySignature, sizeof overlaySignature);
  }
  bool unchanged = skipUnchanged && impl->drawn && impl->signature == impl->lastSignature;
  if (unchanged) {
    impl->EndFrame();
    lastFrameSkipped = true;
    context->Idle();
    return;
  }
  impl->lastSignature = impl->signature;

  // The moving camera alone on the screen: its cached picture and the overlay layer,
  // straight into the single-sample screen.
  if (screenSamples > 1 && std::next(screenCameras) == cameras.end() && impl->IsMoving(**screenCameras)) {
    Camera& camera = **screenCameras;
    Matrix4x4 view = camera.WorldToCameraMatrix();
    lastDrawCount += impl->DrawMotionFrame(camera, view, overlay, overlaySignature, screenSamples);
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
      if (camera.clearFlags != CameraClearFlags::SolidColor) {
        glBindFramebuffer(GL_FRAMEBUFFER, impl->screen->DrawFramebuffer());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
    }
    Matrix4x4 view = camera.WorldToCameraMatrix();
    if (impl->IsMoving(camera)) {
      impl->RefreshMotionCache(camera, view, screenSamples);
      if (!impl->BindTarget(camera, screenSamples)) continue;
      lastDrawCount += impl->DrawMotionQuad(camera.ProjectionMatrix() * view);
      continue;
    }
    if (!impl->BindTarget(camera, screenSamples)) continue;
    impl->items = std::move(screenItems[index]);
    lastDrawCount += impl->DrawItems(camera.ProjectionMatrix() * view);
    impl->items.clear();
  }
  if (!screenCleared) {
    glBindFramebuffer(GL_FRAMEBUFFER, impl->screen->DrawFramebuffer());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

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

// The resolved screen into the window's drawable, presented.
void RenderSystem::Show(int w, int h, int dw, int dh) {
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

void RenderSystem::Invalidate() { impl->lastSignature = Impl::kSignatureStart; }

void RenderSystem::CacheWhileMoving(Camera* camera) {
  Camera* current = impl->motion.camera.Get();
  if (camera == current) return;
  impl->motion.camera = camera ? camera->GetRef<Camera>() : Ref<Camera>();
  impl->motion.valid = false;
  impl->layer.valid = false;
  impl->watch.valid = false;
  if (!camera) {
    impl->motion.texture.reset();  // a full draw follows; the pictures are not kept
    impl->layer.texture.reset();
    impl->watch.renderers = {};
    Invalidate();
  }
}

Camera* RenderSystem::MovingCamera() const { return impl->motion.camera.Get(); }
int RenderSystem::CacheDrawCount() const { return impl->motion.draws; }
int RenderSystem::OverlayLayerDrawCount() const { return impl->layer.draws; }

namespace {

bool SameColor(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A white rectangle from (x0, y0) to (x1, y1) showing a whole texture.
void FillTexturedQuad(Mesh& quad, float x0, float y0, float x1, float y1) {
  quad.SetVertices({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
  quad.SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  quad.SetColors(std::vector<Color>(4, Color::White()));
  quad.SetTriangles({0, 1, 2, 0, 2, 3});
}

}  // namespace

// What the moving camera's picture depends on besides the camera itself: every
// gathered renderer on its layers, with its mesh, material, textures, tint and place.
uint64_t RenderSystem::Impl::MotionContent(const Camera& camera) {
  if (WatchedUnchanged(camera)) return watch.generation;
  // Taken again; the picture changed unless the same renderers sign the same, in the
  // same order (objects came or went elsewhere: the interface, other layers).
  bool comparable = watch.valid && watch.cullingMask == camera.cullingMask &&
                    SameColor(watch.background, camera.backgroundColor);
  std::vector<Watched> before = std::move(watch.renderers);
  Watch(camera);
  auto shown = [](const std::vector<Watched>& list) {
    std::vector<std::pair<const Renderer*, uint64_t>> out;
    for (const Watched& w : list)
      if (w.shown) out.emplace_back(w.renderer, w.signature);
    return out;
  };
  if (!comparable || shown(before) != shown(watch.renderers)) ++watch.generation;
  return watch.generation;
}

bool RenderSystem::Impl::WatchedUnchanged(const Camera& camera) {
  if (!watch.valid || watch.engine != gatheredBy || watch.structure != gatheredStamp ||
      watch.cullingMask != camera.cullingMask || !SameColor(watch.background, camera.backgroundColor) ||
      watch.renderers.size() != candidates.size())
    return false;
  // Some mesh or material changed somewhere (not necessarily in the picture): every
  // shown renderer is signed in full, as when the watch was taken.
  uint64_t drawnChanges = render::detail::DrawnChangeCount();
  bool deep = drawnChanges != watch.drawnChanges;
  for (Watched& w : watch.renderers) {
    if (w.object->layer != w.layer) return false;
    if (!w.shown) continue;
    const Renderer& r = *w.renderer;
    uint64_t transform = w.object->TransformVersion();
    if (!deep && !w.signedEveryFrame) {
      if (r.sortingOrder != w.sortingOrder || !SameColor(r.TintColor(), w.tint)) return false;
      if (w.texture && w.texture->ContentVersion() != w.textureStamp) return false;
      if (w.override && w.override->ContentVersion() != w.overrideStamp) return false;
      if (transform == w.transform) continue;
      // Marked as moved: its matrix, in the signature, tells whether it did.
    }
    uint64_t signature = kSignatureStart;
    SignRenderer(signature, r, r.DrawMesh(), r.SharedMaterial().get());
    if (signature != w.signature) return false;
    w.transform = transform;
  }
  watch.drawnChanges = drawnChanges;
  return true;
}

void RenderSystem::Impl::Watch(const Camera& camera) {
  watch.renderers.clear();
  for (const Candidate& c : candidates) {
    const Renderer& r = *c.renderer;
    const GameObject& object = *r.Object();
    Watched w{};
    w.renderer = &r;
    w.object = &object;
    w.layer = object.layer;
    w.shown = OnCameraLayers(camera, object);
    if (w.shown) {
      const Material* material = r.SharedMaterial().get();
      w.texture = material ? material->MainTexture().get() : nullptr;
      w.textureStamp = w.texture ? w.texture->ContentVersion() : 0;
      w.override = r.TextureOverride();
      w.overrideStamp = w.override ? w.override->ContentVersion() : 0;
      w.transform = object.TransformVersion();
      w.tint = r.TintColor();
      w.sortingOrder = r.sortingOrder;
      w.signature = kSignatureStart;
      SignRenderer(w.signature, r, r.DrawMesh(), material);
      w.signedEveryFrame = !dynamic_cast<const MeshRenderer*>(&r);
    }
    watch.renderers.push_back(w);
  }
  watch.structure = gatheredStamp;
  watch.engine = gatheredBy;
  watch.drawnChanges = render::detail::DrawnChangeCount();
  watch.cullingMask = camera.cullingMask;
  watch.background = camera.backgroundColor;
  watch.valid = true;
}

// The picture serves while nothing it shows changed, the zoom stays within its
// resolution and the whole view lies inside it.
bool RenderSystem::Impl::MotionCacheFits(const Camera& camera, const Matrix4x4& view, uint64_t content) const {
  if (!motion.valid || !motion.texture || content != motion.content) return false;
  int w = Screen::Width(), h = Screen::Height();
  if (motion.texture->Width() != MotionCacheExtent(w) || motion.texture->Height() != MotionCacheExtent(h))
    return false;
  float size = std::fabs(camera.orthographicSize);
  if (size <= 0 || motion.size / size > kMotionZoomIn || size / motion.size > kMotionZoomOut) return false;
  // The view's corners, in the space of the camera that drew the picture.
  Matrix4x4 toCached = motion.cameraToWorld.Inverse() * view.Inverse();
  float hw = size * camera.Aspect(), hh = size;
  for (float x : {-hw, hw})
    for (float y : {-hh, hh}) {
      Vector3 p = toCached.MultiplyPoint({x, y, 0});
      if (std::fabs(p.x) > motion.halfWidth || std::fabs(p.y) > motion.halfHeight) return false;
    }
  return true;
}

// Draws everything the camera sees, with the margin, into the picture at the
// screen's pixel density and samples.
void RenderSystem::Impl::DrawMotionCache(Camera& camera, const Matrix4x4& view, int screenSamples) {
  int w = Screen::Width(), h = Screen::Height();
  int cw = MotionCacheExtent(w), ch = MotionCacheExtent(h);
  if (!motion.texture || motion.texture->Width() != cw || motion.texture->Height() != ch) {
    motion.texture = std::make_unique<RenderTexture>(cw, ch, screenSamples);
    motion.texture->SetName("MotionCache");
  }
  motion.size = std::fabs(camera.orthographicSize);
  motion.halfHeight = motion.size * static_cast<float>(ch) / static_cast<float>(std::max(h, 1));
  motion.halfWidth = motion.size * camera.Aspect() * static_cast<float>(cw) / static_cast<float>(std::max(w, 1));
  motion.cameraToWorld = view.Inverse();
  motion.valid = false;
  // A moving camera clears to its colour (see IsMoving), as the picture needs.
  if (!BindForCamera(*motion.texture, camera)) return;
  Matrix4x4 projection = camera.ProjectionMatrix();
  projection.m[0][0] *= static_cast<float>(w) / static_cast<float>(cw);
  projection.m[1][1] *= static_cast<float>(h) / static_cast<float>(ch);
  CollectVisible(camera, view, motion.halfWidth, motion.halfHeight);
  SortItems();
  DrawItems(projection * view);
  items.clear();
  motion.texture->Resolve();
  motion.valid = true;
  ++motion.draws;
  // The quad spans the picture in the drawing camera's space.
  OwnMeshChange([this] {
    FillTexturedQuad(*motion.quad, -motion.halfWidth, -motion.halfHeight, motion.halfWidth, motion.halfHeight);
  });
}

// The picture as one opaque textured quad under the camera's current matrices.
int RenderSystem::Impl::DrawMotionQuad(const Matrix4x4& viewProjection) {
  if (!motion.valid) return 0;
  glDisable(GL_BLEND);
  bool drawn = DrawTexturedQuad(*motion.quad, viewProjection * motion.cameraToWorld, motion.texture->BindableTexture());
  glEnable(GL_BLEND);
  return drawn ? 1 : 0;
}

bool RenderSystem::Impl::DrawTexturedQuad(Mesh& quad, const Matrix4x4& mvp, uint32_t texture) {
  const render::detail::ShaderProgram& program = shaders.For(ShaderKind::Textured);
  GpuMesh& gpu = quad.Gpu();
  if (!program.program || !texture || !gpu.Prepare(quad)) return false;
  glUseProgram(program.program);
  glUniformMatrix4fv(program.mvp, 1, GL_FALSE, &mvp.m[0][0]);
  glUniform4f(program.color, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(gpu.VertexArray());
  glDrawElements(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glUseProgram(0);
  return true;
}

// The moving frame on the single-sample screen: the cached picture (drawn again
// first when it no longer fits), then the overlay layer over it.
int RenderSystem::Impl::DrawMotionFrame(Camera& camera, const Matrix4x4& view, bool overlay,
                                        uint64_t overlaySignature, int screenSamples) {
  RefreshMotionCache(camera, view, screenSamples);
  if (overlay && (!layer.valid || layer.signature != overlaySignature || !layer.texture ||
                  layer.texture->Width() != screen->Width() || layer.texture->Height() != screen->Height()))
    DrawOverlayLayer(overlaySignature, screenSamples);
  uint32_t framebuffer = screen->ReadFramebuffer();
  if (!framebuffer) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, screen->Width(), screen->Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  int drawn = DrawMotionQuad(camera.ProjectionMatrix() * view);
  if (!drawn) {
    Color c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (overlay && layer.valid) ComposeOverlayLayer();
  return drawn;
}

// The recorded overlay into a layer cleared to transparent. Drawn with the overlay's
// straight-alpha blending (colour by source alpha, alpha by one), the layer holds
// colour already multiplied by its alpha, so laying it over the picture with
// (one, one minus source alpha) gives what drawing the overlay there would.
void RenderSystem::Impl::DrawOverlayLayer(uint64_t overlaySignature, int screenSamples) {
  int w = screen->Width(), h = screen->Height();
  layer.valid = false;
  if (!layer.texture || layer.texture->Width() != w || layer.texture->Height() != h) {
    layer.texture = std::make_unique<RenderTexture>(w, h, screenSamples);
    layer.texture->SetName("OverlayLayer");
    layer.texture->SetFilterMode(FilterMode::Point);
  }
  uint32_t framebuffer = layer.texture->DrawFramebuffer();
  if (!framebuffer) return;
  layer.areas.clear();
  for (const Rect& area : batch.RecordedAreas()) {
    int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, w);
    int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, h);
    int x1 = std::clamp(static_cast<int>(std::ceil(area.XMax())), 0, w);
    int y1 = std::clamp(static_cast<int>(std::ceil(area.YMax())), 0, h);
    if (x1 > x0 && y1 > y0) layer.areas.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  batch.Submit();
  layer.texture->Resolve();
  layer.signature = overlaySignature;
  layer.valid = true;
  ++layer.draws;
  if (layer.quad->Triangles().empty()) {
    OwnMeshChange([this] { FillTexturedQuad(*layer.quad, 0, 0, 1, 1); });
  }
}

// The layer over the screen bound now, only where it may cover anything.
void RenderSystem::Impl::ComposeOverlayLayer() {
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Matrix4x4 whole = Matrix4x4::Ortho(0, 1, 0, 1, -1, 1);
  for (const auto& [x, y, width, height] : layer.areas) {
    glScissor(x, y, width, height);
    DrawTexturedQuad(*layer.quad, whole, layer.texture->BindableTexture());
  }
  glDisable(GL_SCISSOR_TEST);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Everything of a camera's sorted list that reaches the pixels: the camera, then per
// item the renderer, its mesh, material and textures with their change stamps, its
// tint and its matrix.
void RenderSystem::Impl::SignCamera(const Camera& camera, const Matrix4x4& viewProjection) {
  const Camera* id = &camera;
  Sign(&id, sizeof id);
  Sign(&viewProjection, sizeof viewProjection);
  Sign(&camera.backgroundColor, sizeof camera.backgroundColor);
  int clear = static_cast<int>(camera.clearFlags);
  Sign(&clear, sizeof clear);
  for (const DrawItem& item : items) SignRenderer(signature, *item.renderer, item.mesh, item.material);
}

// One renderer as drawn: the renderer, its mesh, material and textures with their
// change stamps, its sorting order, tint and matrix.
void RenderSystem::Impl::SignRenderer(uint64_t& into, const Renderer& r, const Mesh* mesh, const Material* material) {
  Texture* main = material ? material->MainTexture().get() : nullptr;
  Texture* override = r.TextureOverride();
  struct {
    const void* renderer;
    const void* mesh;
    uint64_t meshStamp;
    const void* material;
    uint64_t materialStamp;
    const void* texture;
    uint64_t textureStamp;
    const void* overrideTexture;
    uint64_t overrideStamp;
    int64_t sortingOrder;  // wide, so the struct has no unset padding
  } ids{&r, mesh, mesh ? mesh->Version() : 0, material, material ? material->Version() : 0, main,
        main ? main->ContentVersion() : 0, override, override ? override->ContentVersion() : 0, r.sortingOrder};
  render::detail::AddToSignature(into, &ids, sizeof ids);
  Color tint = r.TintColor();
  render::detail::AddToSignature(into, &tint, sizeof tint);
  const Matrix4x4& model = r.Object()->LocalToWorld();
  render::detail::AddToSignature(into, &model, sizeof model);
}

// The camera pass in four steps: bind the target, collect what the camera sees, sort
// it, draw it.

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
  return BindForCamera(*target, camera) ? target : nullptr;
}

// The target's whole drawing framebuffer, bound with the state cameras draw in and
// cleared as the camera asks; false when it has no framebuffer.
bool RenderSystem::Impl::BindForCamera(RenderTexture& target, const Camera& camera) {
  uint32_t framebuffer = target.DrawFramebuffer();
  if (!framebuffer) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, target.Width(), target.Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    Color c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return true;
}

// The candidates on the camera's layers whose world bounds meet its view, in camera space.
void RenderSystem::Impl::CollectVisible(const Camera& camera, const Matrix4x4& view) {
  float halfHeight = std::fabs(camera.orthographicSize);
  CollectVisible(camera, view, halfHeight * camera.Aspect(), halfHeight);
}

void RenderSystem::Impl::CollectVisible(const Camera& camera, const Matrix4x4& view, float halfWidth, float halfHeight) {
  items.clear();
  for (const Candidate& c : candidates) {
    Renderer* r = c.renderer;
    GameObject* object = r->Object();
    if (!OnCameraLayers(camera, *object)) continue;
    const Mesh* mesh = r->DrawMesh();
    if (!mesh || mesh->IndexCount() == 0) continue;
    Bounds world;
    if (!r->WorldBounds(world)) continue;
    Vector3 center = view.MultiplyPoint(world.center);
    Vector3 e = world.extents;
    float ex = std::fabs(view.m[0][0]) * e.x + std::fabs(view.m[1][0]) * e.y + std::fabs(view.m[2][0]) * e.z;
    float ey = std::fabs(view.m[0][1]) * e.x + std::fabs(view.m[1][1]) * e.y + std::fabs(view.m[2][1]) * e.z;
    float ez = std::fabs(view.m[0][2]) * e.x + std::fabs(view.m[1][2]) * e.y + std::fabs(view.m[2][2]) * e.z;
    if (center.x - ex > halfWidth || center.x + ex < -halfWidth || center.y - ey > halfHeight ||
        center.y + ey < -halfHeight || center.z - ez > camera.farClipPlane || center.z + ez < camera.nearClipPlane)
      continue;
    const Material* material = r->SharedMaterial().get();
    if (!material) material = r->TextureOverride() ? defaultSprite.get() : defaultMesh.get();
    items.push_back({r, mesh, material, center.z, c.order});
  }
}

// Queue, then sorting order, then far to near, then hierarchy order.
void RenderSystem::Impl::SortItems() {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;  // far first
    return a.order < b.order;
  });
}

// Draws the sorted items; returns how many draw calls were made.
int RenderSystem::Impl::DrawItems(const Matrix4x4& viewProjection) {
  int drawCount = 0;
  const render::detail::ShaderProgram* bound = nullptr;
  uint32_t boundTexture = ~0u;
  bool blendOff = false;  // the target is bound with blending on
  glActiveTexture(GL_TEXTURE0);
  for (const DrawItem& item : items) {
    ShaderKind kind = item.material->Kind();
    Texture* texture = item.renderer->TextureOverride();
    if (texture && kind == ShaderKind::Solid) kind = ShaderKind::Textured;
    const render::detail::ShaderProgram& program = shaders.For(kind);
    if (!program.program) continue;
    if (&program != bound) {
      glUseProgram(program.program);
      bound = &program;
    }
    Matrix4x4 mvp = viewProjection * item.renderer->Object()->LocalToWorld();
    glUniformMatrix4fv(program.mvp, 1, GL_FALSE, &mvp.m[0][0]);
    Color tint = item.renderer->TintColor();
    Color color = item.material->MainColor() * tint;
    glUniform4f(program.color, color.r, color.g, color.b, color.a);
    // An opaque draw replaces what is under it, so blending (a read of every covered
    // sample on a software rasteriser) is left off; the pixels are the same.
    bool opaque = color.a >= 1.0f && kind != ShaderKind::Textured && !item.mesh->HasTranslucentColors();
    if (kind == ShaderKind::Checkered) {
      Color dark = item.material->GetColor("_Color2", Color(0.78f, 0.78f, 0.78f, 1)) * tint;
      opaque = opaque && dark.a >= 1.0f;
      glUniform4f(program.color2, dark.r, dark.g, dark.b, dark.a);
      glUniform1f(program.cellSize, item.material->GetFloat("_CellSize", 14.0f));
    } else if (kind == ShaderKind::Textured) {
      if (!texture) texture = item.material->MainTexture().get();
      uint32_t id = texture ? texture->BindableTexture() : 0;
      if (!id) id = shaders.WhiteTexture();
      if (id != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, id);
        boundTexture = id;
      }
    }
    if (opaque != blendOff) {
      if (opaque) glDisable(GL_BLEND);
      else glEnable(GL_BLEND);
      blendOff = opaque;
    }
    GpuMesh& gpu = item.mesh->Gpu();
    if (!gpu.Prepare(*item.mesh)) continue;
    glBindVertexArray(gpu.VertexArray());
    glDrawElements(GL_TRIANGLES, gpu.IndexCount(), GL_UNSIGNED_INT, nullptr);
    // Hand the queued draws to the driver now and then: otherwise it keeps a whole
    // frame's commands (thousands of shapes) before drawing a pixel, which was a third
    // of the peak memory of a large artwork on the software rasteriser.
    if (++drawCount % kDrawsPerFlush == 0) glFlush();
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (blendOff) glEnable(GL_BLEND);
  return drawCount;
}

void RenderSystem::RenderCamera(Camera& camera) {
  if (GLContext::Current() != context.get()) context->MakeCurrent();
  RenderTexture* target = impl->BindTarget(camera, screenSamples);
  if (!target) return;
  bool alone = !impl->inRender;  // called by a test or tool, not by Render()
  if (alone) impl->Gather();

  Matrix4x4 view = camera.WorldToCameraMatrix();
  impl->CollectVisible(camera, view);
  impl->SortItems();
  lastDrawCount += impl->DrawItems(camera.ProjectionMatrix() * view);

  if (target != impl->screen.get()) {
    target->Resolve();
    target->MarkContentChanged();
  }
  if (alone) {
    if (target == impl->screen.get()) {
      target->Resolve();
      impl->drawn = true;
    }
    impl->candidates.clear();
  }
}

bool RenderSystem::CaptureScreen(Texture2D& out) {
  if (!impl->drawn || !impl->screen) return false;
  if (GLContext::Current() != context.get()) context->MakeCurrent();
  out.Reinitialize(impl->screen->Width(), impl->screen->Height(), TextureFormat::RGB24);
  RenderTexture* previous = RenderTexture::Active();
  RenderTexture::SetActive(impl->screen.get());
  bool ok = out.ReadPixels(Rect(0, 0, static_cast<float>(out.Width()), static_cast<float>(out.Height())), 0, 0);
  RenderTexture::SetActive(previous);
  return ok;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) {
  Texture2D shot(1, 1, TextureFormat::RGB24);
  if (!CaptureScreen(shot)) {
    error = "nothing has been drawn yet";
    return false;
  }
  std::vector<uint8_t> png = shot.EncodeToPNG();
  if (png.empty()) {
    error = "PNG encoding failed";
    return false;
  }
  return WriteFileAtomically(path, png, error);
}

}  // namespace engine
