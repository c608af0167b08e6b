/*
 * Derives the zoom limit and pan bounds from the artwork's view box, at 100 SVG units per world
 * unit, and applies the zoom to the camera that cam refers to.
 */
#include "app/UI/ColoringCamera.h"

#include <algorithm>

#include "app/Managers/SVGManager.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

float ColoringCamera::ScreenAspect() {
  int width = engine::Screen::Width(), height = engine::Screen::Height();
  return height > 0 && width > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

void ColoringCamera::CalculateCameraZoom(float viewBoxWidth) {
  float w = viewBoxWidth / 100.0f;
  // A viewBoxWidth of 1000 gives w = 10. At aspect 0.5 fit is about 10.42 and wins; at aspect 1 it
  // is about 5.21, so maxZoom stays 10.
  float fit = w / (2.0f * ScreenAspect() * fillPercent);
  maxZoom = std::max(w, fit);
}

void ColoringCamera::UpdateBounds() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  xBoundsMin = -manager->viewBox.width * 0.5f / 100.0f;
  xBoundsMax = manager->viewBox.width * 0.5f / 100.0f;
  yBoundsMin = -manager->viewBox.height * 0.5f / 100.0f;
  yBoundsMax = manager->viewBox.height * 0.5f / 100.0f;
}

float ColoringCamera::Size() const {
  engine::Camera* camera = cam.Get();
  return camera ? camera->orthographicSize : 0.0f;
}

void ColoringCamera::SetSize(float size) {
  if (engine::Camera* camera = cam.Get()) camera->orthographicSize = size;
}

void ColoringCamera::Awake() {
  if (!cam) {
    if (auto* own = GetComponent<engine::Camera>()) cam = own->GetRef<engine::Camera>();
  }
  startpos = Object()->Position();
}

void ColoringCamera::OnEnable() {
  // Enabling starts from the widest view at the position Awake recorded.
  SetSize(maxZoom);
  Object()->SetPosition(startpos);
}
