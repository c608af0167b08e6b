// An orthographic camera. It looks along its object's forward axis (+z with no
// rotation, so smaller z is nearer) and, while enabled and active, draws every frame
// into its target: the screen, or a RenderTexture (those first). Among cameras of one
// target, lower depth draws first.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/render/render_layers.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Nothing };

// orthographicSize is half the visible height in world units; the width follows the
// target's aspect.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0.0f;
  float nearClipPlane = -1000.0f;  // relative to the camera, along its view axis
  float farClipPlane = 1000.0f;
  // Bit mask of GameObject::layer values drawn: every layer but RenderLayers::OffScreen
  // by default, so only a camera that asks for it draws an off-screen picture.
  unsigned cullingMask = RenderLayers::DefaultCullingMask;

  const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { targetTexture = std::move(target); }

  // Target size in pixels and its width / height.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;
  // World to clip space (GL conventions).
  Matrix4x4 ViewProjection() const;
  Vector3 Forward() const;

  // Screen points are target pixels from the bottom-left; z is the distance along
  // the view axis. ScreenToWorldPoint uses p.z as that distance.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  // The enabled camera drawing to the screen with the lowest depth; null if none.
  static Camera* Main();
  // Enabled cameras, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras();

 ~Camera() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<RenderTexture> targetTexture;
};

}  // namespace engine
