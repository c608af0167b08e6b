/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen. A
 * world point goes through the inverse of the object's unscaled frame into camera space, then is
 * scaled by orthographicSize and the aspect; the way back undoes these steps in reverse. Matrices
 * are computed anew on each call, so changes to the object or the target take effect at once.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_texture.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

// Created on first use, so it exists whenever the first camera is enabled. The pointers are not
// owned.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// The camera's frame without scale: cameras ignore their object's scale.
Matrix4x4 CameraToWorld(const GameObject* object) {
  if (!object) return Matrix4x4::Identity();
  return Matrix4x4::TRS(object->Position(), object->Rotation(), Vector3::One());
}

}  // namespace

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : Screen::Height(); }

float Camera::Aspect() const {
  int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return CameraToWorld(Object()).Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
  float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
  float halfWidth = size * Aspect();
  float depthRange = farClipPlane - nearClipPlane;
  if (depthRange == 0) depthRange = 1e-6f;
  // Camera space looks along +z; clip z runs from -1 at the near plane to +1 at the far one.
  Matrix4x4 p;
  p.m[0][0] = 1.0f / halfWidth;
  p.m[1][1] = 1.0f / size;
  // With planes at -1000 and 1000 the scale is 0.001 and the offset 0, so z = 500 gives 0.5.
  p.m[2][2] = 2.0f / depthRange;
  p.m[3][2] = -(farClipPlane + nearClipPlane) / depthRange;
  return p;
}

Matrix4x4 Camera::ViewProjection() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

Vector3 Camera::Forward() const { return Object() ? Object()->Rotation() * Vector3::Forward() : Vector3::Forward(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 local = WorldToCameraMatrix().MultiplyPoint(world);
  float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
  // With size 5 and aspect 2, a local x of 5 gives (5 / 10 + 1) * 0.5 = 0.75. z stays in world
  // units.
  return {(local.x / (size * Aspect()) + 1.0f) * 0.5f, (local.y / size + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Vector3 local{(viewport.x * 2.0f - 1.0f) * orthographicSize * Aspect(), (viewport.y * 2.0f - 1.0f) * orthographicSize,
                viewport.z};
  return CameraToWorld(Object()).MultiplyPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  // The minimum of 1 avoids dividing by zero on an empty target.
  return ViewportToWorldPoint({screen.x / static_cast<float>(std::max(1, PixelWidth())),
                               screen.y / static_cast<float>(std::max(1, PixelHeight())), screen.z});
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* c : Registry())
    if (!c->targetTexture && (!best || c->depth < best->depth)) best = c;
  return best;
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

// Leaves no dangling pointer in the list; if the camera was already removed, this changes nothing.
Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() {
  auto& cameras = Registry();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

}  // namespace engine
