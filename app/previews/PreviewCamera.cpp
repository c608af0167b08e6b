/*
 * Films a stage into a square, multisampled render texture and copies the result into an ordinary
 * texture. Frame aims the camera at a drawing's view box, SetActive switches it on and off, and
 * ReadBack fetches the pixels. Nothing here starts a render, so one has to happen between Frame
 * and ReadBack.
 */
#include "app/previews/PreviewCamera.h"

#include <algorithm>

#include "app/artwork/SVGUtils.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_layers.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

namespace {
// Multisampling keeps the small picture's edges smooth.
constexpr int kSamples = 4;
// In front of the line art along the view axis; the clipping planes reach both ways.
constexpr float kDistance = 10.0f;
}  // namespace

PreviewCamera::PreviewCamera(engine::GameObject* parent, int size)
    : renderTexture(engine::RenderTexture::Create(size, size, kSamples)) {
  engine::GameObject* cameraObject = engine::GameObject::Create("PreviewCamera", parent);
  cameraObject->SetActive(false);
  // Half a turn about x reverses the camera's y and z axes, which suits drawings whose y grows
  // downward: Frame uses the view box's y without negating it.
  cameraObject->SetLocalEulerAngles({180, 0, 0});
  auto* cam = cameraObject->AddComponent<engine::Camera>();
  cam->cullingMask = engine::RenderLayers::Mask(engine::RenderLayers::OffScreen);
  cam->backgroundColor = engine::Color(1, 1, 1, 1);
  cam->SetTargetTexture(renderTexture);
  object = cameraObject->GetRef();
  gradientCamera = cam->GetRef<engine::Camera>();
}

// The camera object hangs under a parent and may already be gone with it, hence the test.
PreviewCamera::~PreviewCamera() {
  if (engine::GameObject* cameraObject = object.Get()) engine::GameObject::Destroy(cameraObject);
}

bool PreviewCamera::Alive() const { return object.Get() && gradientCamera.Get(); }

engine::Camera* PreviewCamera::GetCamera() const { return gradientCamera.Get(); }

void PreviewCamera::Frame(engine::Vector3 stage, const engine::Rect& viewBox) {
  engine::GameObject* cameraObject = object.Get();
  engine::Camera* cam = gradientCamera.Get();
  if (!cameraObject || !cam) return;
  float unit = SVGUtils::kPixelsPerUnit;
  // A missing or negative side counts as 512, each side on its own.
  float width = viewBox.width > 0 ? viewBox.width : 512.0f;
  float height = viewBox.height > 0 ? viewBox.height : 512.0f;
  float centreX = (viewBox.x + width * 0.5f) / unit, centreY = (viewBox.y + height * 0.5f) / unit;
  cameraObject->SetPosition({stage.x + centreX, stage.y + centreY, stage.z + kDistance});
  // Half the longer side fits the whole drawing into the square target. A 1024 by 512 view box
  // gives 512 / unit, leaving a white band of 256 drawing units above and below.
  cam->orthographicSize = std::max(width, height) * 0.5f / unit;
}

void PreviewCamera::SetActive(bool active) {
  if (engine::GameObject* cameraObject = object.Get()) cameraObject->SetActive(active);
}

std::shared_ptr<engine::Texture2D> PreviewCamera::ReadBack(int size) const {
  auto texture = engine::Texture2D::Create(size, size, engine::TextureFormat::RGB24);
  engine::RenderTexture* previous = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(renderTexture.get());
  bool ok = texture->ReadPixels(engine::Rect(0, 0, static_cast<float>(renderTexture->Width()),
                                             static_cast<float>(renderTexture->Height())),
                                0, 0);
  // The former target is restored before the result is checked, so a failed read does not leave
  // this one active.
  engine::RenderTexture::SetActive(previous);
  if (!ok) return nullptr;
  texture->Apply();
  return texture;
}
