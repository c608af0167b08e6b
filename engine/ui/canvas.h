// The root of an interface tree: a canvas covering the screen (a reference layout
// scaled to it) or one placed in the world. Canvases are drawn by sortingOrder, then in
// hierarchy order; elements inside a canvas in hierarchy order (later siblings on top).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// A screen-space canvas scales a layout made for referenceResolution (1080 x 1920) by
// blending the width and height ratios (matchWidthOrHeight 0 = match width, 1 = match
// height, the usual logarithmic blend), so phones and tablets pick the axis their layout
// needs. A world-space canvas keeps its own transform and size in world units and is
// projected by worldToScreen. A canvas is expected at the root of the scene or under
// objects with an identity transform.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  // False: one canvas unit is one screen pixel.
  bool scaleWithScreenSize = true;
  // World-space canvases: world position -> screen pixels (origin bottom left), usually
  // the camera's view-projection followed by the viewport transform.
  std::function<Matrix4x4()> worldToScreen;

  // Canvas units to screen pixels for a screen-space canvas of this screen size.
  float ScaleFactorFor(Vector2 screenSize) const;
  float ScaleFactor() const { return scaleFactor; }
  // Sizes and places a screen-space canvas for the screen (called by the layout pass).
  void FitScreen(Vector2 screenSize);
  // World (or canvas-root) space to screen pixels, y up.
  Matrix4x4 ToScreen() const;
  // Whether another canvas sits above this one (then it is drawn as part of that one).
  bool IsNested() const;

  // The interface scale (from the desktop or the player's setting, 1 to 3): screen-space
  // canvases that scale with the screen draw their layout this much larger.
  static float InterfaceScale();
  static void SetInterfaceScale(float scale);

  // Every enabled canvas, in the order they were enabled.
  static const std::vector<Canvas*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor = 1.0f;
};

}  // namespace engine::ui
