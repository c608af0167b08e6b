#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}

// The pan-and-zoom controller of the coloring scene's camera. Zoom is the camera's
// orthographic size (half the visible height in world units). This class now holds
// what opening an artwork needs: the zoom range for the artwork's width, the pan
// bounds from its view box and the size; touch handling, the glide and the hint focus
// join it with the camera work.
class ColoringCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;  // the orthographic camera that is moved and zoomed
  bool moveAllowed = true;
  float mobileDragSpeed = 0.0015f;
  float storedWidthSize = -1;
  float zoomSpeedMobile = 0.01f;
  float minZoom = 0.2f;  // replaced on load
  float maxZoom = 5.0f;  // replaced on load
  float fillPercent = 0.96f;
  float xBoundsMin = -1, xBoundsMax = -1, yBoundsMin = -1, yBoundsMax = -1;
  engine::Vector3 startpos;
  engine::Vector3 originalPos;

  // Raised with the new visible width; when a move leaves the view moved; in each frame
  // in which no finger touches the screen (raised by the touch handling).
  engine::Event<float> OnCameraOrthoSizeChange;
  engine::Event<> OnCameraMoved;
  engine::Event<> OnStop;

  // maxZoom for an artwork viewBoxWidth SVG units wide: the size at which its width
  // fills fillPercent of the screen width, and never less than the width in world units.
  void CalculateCameraZoom(float viewBoxWidth);
  // The camera's centre may move within the view box's rectangle around the origin.
  void UpdateBounds();

  // The camera's orthographic size (the zoom); 0 without a camera.
  float Size() const;
  void SetSize(float size);
  // The screen's width over its height.
  static float ScreenAspect();

 protected:
  void Awake() override;
  void OnEnable() override;
};
