/*
 * Keeps the list of enabled canvases and fits overlay canvases to the screen. FitScreen gets a
 * scale from ScaleFactorFor, sizes the root rectangle in canvas units and puts the scale on the
 * object, so its children can be laid out without knowing the pixel size. The interface scale is
 * shared by all canvases and takes effect at the next fit.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
float interfaceScale = 1.0f;
}  // namespace

float Canvas::InterfaceScale() { return interfaceScale; }
// A NaN or infinite scale becomes 1 before clamping, since clamp would let NaN through.
void Canvas::SetInterfaceScale(float scale) { interfaceScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 1.0f, 3.0f); }

const std::vector<Canvas*>& Canvas::Enabled() { return Registry(); }

void Canvas::OnEnable() {
  RectTransform::Of(Object());
  UISystem::Get();  // lays out and draws the canvases from now on
  Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

float Canvas::ScaleFactorFor(Vector2 screen) const {
  // This exit also skips the interface scale.
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
      screen.y <= 0)
    return 1.0f;
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms weighs the two ratios geometrically: ratios 2 and 8 with match 0.5 give
  // logs 1 and 3, blended 2, so a factor of 4.
  return std::exp2(logWidth + (logHeight - logWidth) * match) * interfaceScale;
}

void Canvas::FitScreen(Vector2 screen) {
  if (renderMode != RenderMode::ScreenSpaceOverlay) return;
  scaleFactor = ScaleFactorFor(screen);
  RectTransform* rt = RectTransform::Of(Object());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // A 1920 by 1080 screen at factor 2 gives a 960 by 540 canvas.
  rt->SetSizeDelta(screen / scaleFactor);
  // The canvas object itself maps canvas units to screen pixels.
  rt->ApplyLayout(Rect(0, 0, 0, 0));
  Object()->SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  Vector3 scale = Object()->LocalScale();
  if (scale.x != scaleFactor || scale.y != scaleFactor) Object()->SetLocalScale({scaleFactor, scaleFactor, 1});
}

Matrix4x4 Canvas::ToScreen() const {
  if (renderMode == RenderMode::WorldSpace && worldToScreen) return worldToScreen();
  return Matrix4x4::Identity();
}

bool Canvas::IsNested() const {
  // The search starts at the parent, and disabled or inactive canvases above do not count.
  for (GameObject* o = Object() ? Object()->Parent() : nullptr; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return true;
  return false;
}

}  // namespace engine::ui
