#pragma once

#include <functional>

#include "app/coloring/SVGManager.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
}

// The pan-and-zoom controller of the coloring scene's camera. Zoom is the camera's
// orthographic size (half the visible height in world units). One finger pans, two
// pinch-zoom about their midpoint; the view stays inside the picture's bounds and the
// zoom range. A glide brings the camera back to the full view over physics steps, and
// a hint jumps to an unfilled shape. Listeners hear when the visible width changes,
// when the view has left its home state, and in every frame without a finger.
// It follows the coloring session: the view box read (zoom range), the shapes built
// (bounds and home), a hint asked for, the artwork finished (the glide home).
class ColoringCamera : public engine::Component {
 public:
  static constexpr float EPSILON = 0.001f;  // the zoom limits' tolerance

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
  float timeTakenDuringLerp = 0.3f;
  bool isLerping = false;
  engine::Vector3 startPos;
  engine::Vector3 originalPos;
  float startZoom = 0;
  float timeStartedLerping = 0;

  engine::Event<float> OnCameraOrthoSizeChange;  // the new visible width
  engine::Event<> OnCameraMoved;                 // a move left the view in the moved state
  engine::Event<> OnStop;                        // a frame without a finger

  // The live label of a shape for the hint, or null; installed by the number labels
  // while they are enabled (the camera does not know them). Without it the hint goes
  // to the shape's record.
  std::function<engine::GameObject*(int shapeId)> labelOf;

  // maxZoom for an artwork viewBoxWidth SVG units wide: the size at which its width
  // fills fillPercent of the screen width, and never less than the width in world units.
  void CalculateCameraZoom(float viewBoxWidth);
  // The zoom range of a view box: full view at maxZoom, closest at 4 % of it; tells the
  // manager through view which camera shows the picture and its closest zoom.
  void FrameViewBox(const engine::Rect& viewBox, SVGManager::PictureView& view);
  // The camera's centre may move within the picture's view box; the home position (the
  // full view's centre) is the view box's centre.
  void UpdateBounds();
  // The screen pixels the interface keeps at the bottom (the palette) and at the top (the
  // top bar), set by the coloring screen as its layout changes. A full view whose picture
  // would reach under them is fitted between them instead (a wide window, a tall
  // picture); where the picture already clears them the full view is as above.
  void SetReservedEdges(float bottomPixels, float topPixels);
  // Fits the full view to the screen as it is now (after a resize): the zoom range is
  // worked out again; a camera at the full view stays at it, a moved one keeps its place
  // within the new range and bounds.
  void Refit();
  // Starts (or restarts) the glide back to the full view.
  void StartLerpToCenter();
  // Jumps to one unfilled shape of the selected colour, chosen at random.
  void FocusOnHint();
  // The touch handling of one frame (LateUpdate).
  void MoveCamera();
  // Zooms by amount (size units) keeping zoomTowards (world x, y) under the fingers.
  void ZoomOrthoCamera(engine::Vector3 zoomTowards, float amount);
  // One physics step of the glide.
  void Lerp();
  // Keyboard steps: zoom by factor (> 1 closer) about the view's centre, and pan by a
  // share of the visible size (x right, y up); both tell the listeners as a gesture would.
  void StepZoom(float factor);
  void StepPan(engine::Vector2 shareOfView);

  // The visible width in world units: 2 x size x screen aspect.
  float GetCameraPixelWidth() const;
  // Zoomed in, or moved away from the home position.
  bool IsMovedState() const;

  // The camera's orthographic size (the zoom); 0 without a camera.
  float Size() const;
  void SetSize(float size);
  // The screen's width over its height.
  static float ScreenAspect();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  // Moves the view with the content under the pointer (screen pixels).
  void Pan(engine::Vector2 screenDelta);
  // A drag with the right or middle mouse button; true while one is held.
  bool PanWithMouse();
  engine::Vector2 lastPanMouse;
  void ClampPosition(engine::Vector3 position);
  void CacheWhileMoving(bool moving);
  void ReportWidthIfChanged();
  // The full view's size and centre for the framed view box, with the reserved edges.
  void FitFullView();
  engine::Rect framedViewBox;
  bool framed = false;
  int fittedWidth = 0, fittedHeight = 0;
  float reservedBottom = 0, reservedTop = 0;
  engine::Subscription viewBoxListener, boundsListener, hintListener, completedListener;
};
