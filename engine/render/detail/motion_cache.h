// Internal to engine/render: the moving camera's picture. While a camera moves, what it
// sees at the current zoom, with a margin around the view, is drawn into a texture once
// and shown as one quad that follows the camera; the picture is drawn again when
// anything it shows changes (see MotionWatch), when the view leaves it or when the zoom
// leaves what its resolution allows. Holds the overlay layer of moving frames.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/weak_ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/detail/motion_watch.h"
#include "engine/render/detail/overlay_layer.h"
#include "engine/render/detail/textured_quad.h"

namespace engine {
class Batch2D;
class Camera;
class RenderTexture;
}  // namespace engine

namespace engine::render::detail {

class CameraPass;
class Shaders;

class MotionCache {
 public:
  MotionCache(Shaders& shaders, CameraPass& pass);
  ~MotionCache();
  MotionCache(const MotionCache&) = delete;
  MotionCache& operator=(const MotionCache&) = delete;

  // Follows another camera (or none); false when it is the one followed already. Null
  // frees the pictures: a full draw follows.
  bool Follow(Camera* camera);
  Camera* MovingCamera() const { return camera.Get(); }
  // Cameras that do not clear to a solid colour are always drawn in full.
  bool IsMoving(const Camera& camera) const;

  // What the picture shows this frame, taken before the frame is signed.
  uint64_t TakeFrameContent(const Camera& camera);
  // Draws the picture again when it no longer fits this frame's view and content.
  void Refresh(Camera& camera, const Matrix4x4& view, int samples);
  // The picture as one opaque textured quad under the camera's current matrices;
  // the draw count (0 or 1).
  int DrawQuad(const Matrix4x4& viewProjection);
  // The moving frame on the single-sample screen: the picture (drawn again first when
  // it no longer fits), then the overlay layer over it; the draw count.
  int DrawFrame(Camera& camera, const Matrix4x4& view, bool overlay, uint64_t overlaySignature, int samples,
                RenderTexture& screen, Batch2D& batch);

  // Times the picture and the overlay layer were drawn (stats and tests).
  int Draws() const { return draws; }
  int OverlayDraws() const { return layer.Draws(); }

 private:
  static constexpr float kMargin = 0.25f;  // of the view's size, on each side
  // Zooming in past this ratio blurs the picture; zooming out past it shows its edge.
  static constexpr float kZoomIn = 1.1f, kZoomOut = 1.25f;
  // The picture's size in pixels for the current screen: the view and its margins.
  static int Extent(int screenPixels);
  bool Fits(const Camera& camera, const Matrix4x4& view, uint64_t content) const;
  void Draw(Camera& camera, const Matrix4x4& view, int samples);

  Shaders& shaders;
  CameraPass& pass;
  Ref<Camera> camera;
  std::unique_ptr<RenderTexture> texture;
  Matrix4x4 cameraToWorld;  // the camera's place when the picture was drawn
  float halfWidth = 0, halfHeight = 0;  // the picture's extent in that camera's space
  float size = 0;  // the zoom it was drawn at
  uint64_t content = 0;
  uint64_t frameContent = 0;  // this frame's, signed before drawing
  bool valid = false;
  int draws = 0;
  TexturedQuad quad{"MotionCacheQuad"};
  MotionWatch watch;
  OverlayLayer layer;
};

}  // namespace engine::render::detail
