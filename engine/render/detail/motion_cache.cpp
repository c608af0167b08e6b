/*
 * Serves a moving camera from a texture larger than its view, redrawn only when Fits turns it
 * down. TakeFrameContent has to run earlier in the frame, because Refresh compares its result with
 * the content stored at the last draw. Draw borrows the shared CameraPass to fill the texture and
 * records the extent, zoom and camera matrix that Fits and DrawQuad rely on. DrawFrame puts it
 * together: refresh the picture, refresh the overlay layer, then place both on the screen.
 */
#include "engine/render/detail/motion_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/batch_2d.h"
#include "engine/render/camera.h"
#include "engine/render/detail/camera_pass.h"
#include "engine/render/detail/gl.h"
#include "engine/render/render_texture.h"

namespace engine::render::detail {

MotionCache::MotionCache(Shaders& shaders, CameraPass& pass) : shaders(shaders), pass(pass) {}

MotionCache::~MotionCache() = default;

bool MotionCache::Follow(Camera* next) {
  if (next == camera.Get()) return false;
  camera = next ? next->GetRef<Camera>() : Ref<Camera>();
  valid = false;
  layer.Invalidate();
  watch.Invalidate();
  if (!next) {
    texture.reset();  // a full draw follows; the pictures are not kept
    layer.Release();
    watch.Release();
  }
  return true;
}

bool MotionCache::IsMoving(const Camera& c) const {
  return camera.Get() == &c && c.clearFlags == CameraClearFlags::SolidColor;
}

uint64_t MotionCache::TakeFrameContent(const Camera& c) {
  frameContent = watch.Content(c, pass);
  return frameContent;
}

void MotionCache::Refresh(Camera& c, const Matrix4x4& view, int samples) {
  if (Fits(c, view, frameContent)) return;
  Draw(c, view, samples);
  // Stored even if Draw could not bind its target; valid is then still false, so Fits fails and
  // the next frame tries again.
  content = frameContent;
}

int MotionCache::Extent(int screenPixels) {
  // With a margin of 0.25 on each side, 1000 screen pixels give 1500.
  return static_cast<int>(std::lround(screenPixels * (1 + 2 * kMargin)));
}

// The picture serves while nothing it shows changed, the zoom stays within its
// resolution and the whole view lies inside it.
bool MotionCache::Fits(const Camera& c, const Matrix4x4& view, uint64_t shown) const {
  if (!valid || !texture || shown != content) return false;
  int w = Screen::Width(), h = Screen::Height();
  if (texture->Width() != Extent(w) || texture->Height() != Extent(h)) return false;
  float now = std::fabs(c.orthographicSize);
  // For a picture drawn at size 5, a zoom to 4.5 gives 5 / 4.5 = 1.11 and is redrawn, while 6.25
  // gives exactly 1.25 and still passes.
  if (now <= 0 || size / now > kZoomIn || now / size > kZoomOut) return false;
  // The view's corners, in the space of the camera that drew the picture.
  Matrix4x4 toCached = cameraToWorld.Inverse() * view.Inverse();
  float hw = now * c.Aspect(), hh = now;
  for (float x : {-hw, hw})
    for (float y : {-hh, hh}) {
      // The corner goes from the current camera's space to world space and on into the drawing
      // camera's, so a pan, a turn and a zoom are all covered by one test.
      Vector3 p = toCached.MultiplyPoint({x, y, 0});
      if (std::fabs(p.x) > halfWidth || std::fabs(p.y) > halfHeight) return false;
    }
  return true;
}

// Draws everything the camera sees, with the margin, into the picture at the
// screen's pixel density and samples.
void MotionCache::Draw(Camera& c, const Matrix4x4& view, int samples) {
  int w = Screen::Width(), h = Screen::Height();
  int cw = Extent(w), ch = Extent(h);
  if (!texture || texture->Width() != cw || texture->Height() != ch) {
    texture = std::make_unique<RenderTexture>(cw, ch, samples);
    texture->SetName("MotionCache");
  }
  size = std::fabs(c.orthographicSize);
  // At size 5 on a screen 1000 pixels high, ch is 1500 and halfHeight 7.5, so at that zoom the
  // view can pan 2.5 units up or down before a redraw.
  halfHeight = size * static_cast<float>(ch) / static_cast<float>(std::max(h, 1));
  halfWidth = size * c.Aspect() * static_cast<float>(cw) / static_cast<float>(std::max(w, 1));
  cameraToWorld = view.Inverse();
  // Cleared before binding, so a failed bind leaves no picture that DrawQuad would show with the
  // new extent and matrix.
  valid = false;
  // A moving camera clears to its colour (see IsMoving), as the picture needs.
  if (!CameraPass::BindForCamera(*texture, c)) return;
  Matrix4x4 projection = c.ProjectionMatrix();
  // Scaling by w / cw, about 2/3, widens the projection to the margins while the view itself keeps
  // the screen's pixel density.
  projection.m[0][0] *= static_cast<float>(w) / static_cast<float>(cw);
  projection.m[1][1] *= static_cast<float>(h) / static_cast<float>(ch);
  pass.CollectVisible(c, view, halfWidth, halfHeight);
  pass.SortItems();
  pass.DrawItems(projection * view);
  // The pass is shared, so its list is emptied for the next user.
  pass.Items().clear();
  texture->Resolve();
  valid = true;
  ++draws;
  // The quad spans the picture in the drawing camera's space.
  watch.OwnMeshChange([this] { quad.Fill(-halfWidth, -halfHeight, halfWidth, halfHeight); });
}

int MotionCache::DrawQuad(const Matrix4x4& viewProjection) {
  if (!valid) return 0;
  glDisable(GL_BLEND);
  // The quad's corners are in the drawing camera's space; cameraToWorld takes them to the world,
  // and the current matrices from there to the screen.
  bool drawn = quad.Draw(shaders, viewProjection * cameraToWorld, texture->BindableTexture());
  glEnable(GL_BLEND);
  return drawn ? 1 : 0;
}

int MotionCache::DrawFrame(Camera& c, const Matrix4x4& view, bool overlay, uint64_t overlaySignature, int samples,
                           RenderTexture& screen, Batch2D& batch) {
  Refresh(c, view, samples);
  if (overlay && !layer.Holds(overlaySignature, screen.Width(), screen.Height()))
    layer.Draw(batch, screen.Width(), screen.Height(), samples, overlaySignature, watch);
  // The screen is bound only after both refreshes, since drawing the picture binds a framebuffer
  // of its own.
  uint32_t framebuffer = screen.ReadFramebuffer();
  if (!framebuffer) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, screen.Width(), screen.Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  int drawn = DrawQuad(c.ProjectionMatrix() * view);
  // Without a valid picture the screen still gets the camera's background, so the overlay is not
  // laid over the previous frame.
  if (!drawn) {
    Color background = c.backgroundColor;
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (overlay && layer.Valid()) layer.Compose(shaders);
  return drawn;
}

}  // namespace engine::render::detail
