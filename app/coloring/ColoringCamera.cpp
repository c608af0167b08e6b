/*
 * Turns touches, mouse drags, keyboard steps and session events into a position and orthographic
 * size for one camera. A view box read from the artwork sets the zoom range, then UpdateBounds
 * sets the limits and the home position that panning, zooming and the glide rely on. Gestures run
 * in LateUpdate and the glide in FixedUpdate, which holds moveAllowed false so that the two do not
 * compete. Label listeners are told about width changes against storedWidthSize, the last width
 * recorded.
 */
#include "app/coloring/ColoringCamera.h"

#include <algorithm>
#include <cmath>

#include "app/coloring/NumberReference.h"
#include "app/coloring/PictureFrame.h"
#include "app/coloring/SVGManager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"

namespace {
// Compared with a squared distance, so it stands for a displacement of about 0.00001 world units.
constexpr float kMovedTolerance = 9.99999944e-11f;

float Clamp(float value, float lo, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}
}  // namespace

float ColoringCamera::ScreenAspect() {
  int width = engine::Screen::Width(), height = engine::Screen::Height();
  // A screen without a size yet counts as square, which keeps the division in CalculateCameraZoom
  // finite.
  return height > 0 && width > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

void ColoringCamera::CalculateCameraZoom(float viewBoxWidth) {
  // 100 SVG units make one world unit. A view box 1000 wide gives w = 10; at aspect 0.5 and fill
  // 0.96 the fit is 10 / 0.96 = 10.42 and wins, while at aspect 2 it is only 2.6 and w = 10 is
  // used.
  float w = viewBoxWidth / 100.0f;
  float fit = w / (2.0f * ScreenAspect() * fillPercent);
  maxZoom = std::max(w, fit);
}

void ColoringCamera::FrameViewBox(const engine::Rect& viewBox, SVGManager::PictureView& view) {
  // Stored before FitFullView, which reads it. Only the size changes here; the position follows in
  // UpdateBounds.
  framedViewBox = viewBox;
  framed = true;
  FitFullView();
  SetSize(maxZoom);
  view.framed = true;
  view.camera = cam;
  view.closestZoom = minZoom;
}

void ColoringCamera::FitFullView() {
  fittedWidth = engine::Screen::Width();
  fittedHeight = engine::Screen::Height();
  CalculateCameraZoom(framedViewBox.width);
  engine::Vector2 centre = PictureFrame::Centre(framedViewBox);
  originalPos = {centre.x, centre.y, 0};
  float height = static_cast<float>(fittedHeight);
  float free = height - reservedBottom - reservedTop;
  float pictureHeight = framedViewBox.height / 100.0f;
  if (free > 0 && height > 0 && maxZoom > 0 && pictureHeight > 0) {
    // Where the picture's lower and upper edges fall (pixels from the bottom) at the
    // full view centred on the picture.
    float pixelsPerUnit = height / (2.0f * maxZoom);
    float halfPixels = pictureHeight * 0.5f * pixelsPerUnit;
    bool clears = height * 0.5f - halfPixels >= reservedBottom && height * 0.5f + halfPixels <= height - reservedTop;
    if (!clears) {
      // With a height of 1000 pixels, 300 reserved below and 100 above, 600 are free. A picture 10
      // units tall then needs a size of 10 * 1000 / (2 * 600 * 0.96) = 8.68, at which it covers
      // 576 pixels, 96 % of the free band.
      maxZoom = std::max(maxZoom, pictureHeight * height / (2.0f * free * fillPercent));
      pixelsPerUnit = height / (2.0f * maxZoom);
      // The picture's centre at the middle of the free band, not of the screen.
      float shiftPixels = (reservedBottom + free * 0.5f) - height * 0.5f;
      // The camera moves down to make the picture appear higher. In the same example the band's
      // middle is at 600 pixels, 100 above the screen's, and at 57.6 pixels per unit the home
      // position drops by about 1.74 units.
      originalPos.y = centre.y - shiftPixels / pixelsPerUnit;
    }
  }
  // Taken last, because the reserved edges may have raised maxZoom.
  minZoom = maxZoom * 0.04f;
}

void ColoringCamera::SetReservedEdges(float bottomPixels, float topPixels) {
  // Differences below half a pixel on both edges are ignored, so a layout pass that reports the
  // same edges again does not refit the view.
  if (std::fabs(bottomPixels - reservedBottom) < 0.5f && std::fabs(topPixels - reservedTop) < 0.5f) return;
  reservedBottom = std::max(0.0f, bottomPixels);
  reservedTop = std::max(0.0f, topPixels);
  Refit();
}

void ColoringCamera::Refit() {
  if (!framed) return;
  // Asked before FitFullView, which overwrites the maxZoom and originalPos that IsMovedState
  // compares with.
  bool atFullView = !IsMovedState();
  float sizeBefore = Size(), widthBefore = GetCameraPixelWidth();
  FitFullView();
  startpos = originalPos;
  if (atFullView || isLerping) {
    SetSize(maxZoom);
    Object()->SetPosition(originalPos);
  } else {
    // A moved view keeps its size where the new range allows it, and its centre is brought back
    // within the bounds.
    SetSize(Clamp(sizeBefore, minZoom, maxZoom));
    ClampPosition(Object()->Position());
  }
  // Only a refit that changes what is seen tells the labels (a layout that changes
  // nothing leaves the first pinch's report to the pinch).
  if (std::fabs(GetCameraPixelWidth() - widthBefore) > 0.1f) ReportWidthIfChanged();
}

void ColoringCamera::ReportWidthIfChanged() {
  float width = GetCameraPixelWidth();
  // storedWidthSize starts at -1, so the first report passes this test whatever the width is.
  if (std::fabs(width - storedWidthSize) <= 0.1f) return;
  OnCameraOrthoSizeChange.Raise(width);
  storedWidthSize = width;
}

void ColoringCamera::UpdateBounds() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  engine::Vector2 centre = PictureFrame::Centre(manager->Session().viewBox);
  engine::Vector2 half = PictureFrame::HalfSize(manager->Session().viewBox);
  // These limit the camera's centre, not the edges of what it shows, so a view at a limit still
  // looks past the picture's border.
  xBoundsMin = centre.x - half.x;
  xBoundsMax = centre.x + half.x;
  yBoundsMin = centre.y - half.y;
  yBoundsMax = centre.y + half.y;
  // The full view looks at the picture's centre (between the reserved edges where they
  // would cover it): the glide returns there and the camera starts there whenever it is
  // enabled.
  originalPos = {centre.x, centre.y, 0};
  // May shift originalPos.y to clear the reserved edges, so startpos and the camera's position are
  // taken from it afterwards.
  if (framed) FitFullView();
  startpos = originalPos;
  Object()->SetPosition(originalPos);
}

float ColoringCamera::Size() const {
  engine::Camera* camera = cam.Get();
  return camera ? camera->orthographicSize : 0.0f;
}

void ColoringCamera::SetSize(float size) {
  if (engine::Camera* camera = cam.Get()) camera->orthographicSize = size;
}

float ColoringCamera::GetCameraPixelWidth() const {
  float width = static_cast<float>(engine::Screen::Width()), height = static_cast<float>(engine::Screen::Height());
  return height > 0 ? 2.0f * Size() * width / height : 0.0f;
}

bool ColoringCamera::IsMovedState() const {
  // Being zoomed in is enough to count as moved, even with the camera exactly at home.
  if (Size() < maxZoom) return true;
  return (Object()->Position() - originalPos).SqrMagnitude() >= kMovedTolerance;
}

void ColoringCamera::Awake() {
  if (!cam) {
    // A camera assigned beforehand is kept; otherwise the one on the same object is used.
    if (auto* own = GetComponent<engine::Camera>()) cam = own->GetRef<engine::Camera>();
  }
  startpos = Object()->Position();
}

void ColoringCamera::OnEnable() {
  SetSize(maxZoom);
  Object()->SetPosition(startpos);
  // The subscriptions capture this, so they are held in members and released in OnDisable; a
  // disabled camera then no longer reacts to the session.
  viewBoxListener = SVGManager::OnViewBoxRead.Add(
      [this](const engine::Rect& box, SVGManager::PictureView& view) { FrameViewBox(box, view); });
  boundsListener = SVGManager::OnBeforeShapesLoaded.Add([this] { UpdateBounds(); });
  hintListener = SVGManager::OnHintRequested.Add([this] { FocusOnHint(); });
  completedListener = SVGManager::OnArtworkCompleted.Add([this] { StartLerpToCenter(); });
}

void ColoringCamera::OnDisable() {
  viewBoxListener.Reset();
  boundsListener.Reset();
  hintListener.Reset();
  completedListener.Reset();
}

void ColoringCamera::LateUpdate() {
  // A window resized since the last fit: the full view is fitted to its new shape.
  if (framed && (engine::Screen::Width() != fittedWidth || engine::Screen::Height() != fittedHeight)) Refit();
  MoveCamera();
}

void ColoringCamera::FixedUpdate() {
  // Progress comes from elapsed time, not from the number of steps, so the physics rate does not
  // change how long the glide takes.
  if (isLerping) Lerp();
}

void ColoringCamera::ClampPosition(engine::Vector3 p) {
  p.x = Clamp(p.x, xBoundsMin, xBoundsMax);
  p.y = Clamp(p.y, yBoundsMin, yBoundsMax);
  p.z = 0;
  Object()->SetPosition(p);
}

void ColoringCamera::Pan(engine::Vector2 screenDelta) {
  float size = Size();
  engine::Vector3 p = Object()->Position();
  // The camera moves against the drag so that the picture follows the pointer. Scaling by size
  // keeps the feel equal at each zoom: 100 pixels at size 4 move it 100 * 0.0015 * 4 = 0.6 units.
  p.x -= screenDelta.x * mobileDragSpeed * size;
  p.y -= screenDelta.y * mobileDragSpeed * size;
  ClampPosition(p);
}

bool ColoringCamera::PanWithMouse() {
  engine::Vector2 mouse = engine::Input::MousePosition();
  bool held = engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(2);
  bool began = engine::Input::GetMouseButtonDown(1) || engine::Input::GetMouseButtonDown(2);
  engine::Vector2 delta = mouse - lastPanMouse;
  // Updated even when no button is held, and the frame of the press itself is skipped below, so
  // movement made before the press does not make the view jump.
  lastPanMouse = mouse;
  if (!held || began || engine::Input::IsPointerOverUI(-1)) return false;
  // A button held still counts as a pan, so MoveCamera keeps the cached picture and leaves touches
  // alone.
  if (delta.x == 0 && delta.y == 0) return true;
  Pan(delta);
  if (IsMovedState()) OnCameraMoved.Raise();
  return true;
}

void ColoringCamera::MoveCamera() {
  // False while a glide runs, so gestures cannot pull against it.
  if (!moveAllowed) return;
  // The right or middle mouse button drags the view in every mode.
  if (PanWithMouse()) {
    CacheWhileMoving(true);
    return;
  }
  if (engine::Input::TouchCount() == 0) {
    CacheWhileMoving(false);
    // Raised on each idle frame, not once per gesture, so listeners must cope with repeats.
    OnStop.Raise();
    return;
  }
  // In freestyle one finger paints (on a tap and along a drag), so it never pans; two
  // fingers pan and pinch.
  SVGManager* manager = SVGManager::InstanceOrNull();
  bool paintsWithOneFinger = manager && manager->IsFreestyle();
  // The count is read again on every pass: a two-finger pinch with neither finger on
  // the interface takes its zoom step once per finger.
  for (int i = 0; i < engine::Input::TouchCount(); ++i) {
    if (engine::Input::IsPointerOverUI(engine::Input::GetTouch(i).fingerId)) continue;
    int count = engine::Input::TouchCount();
    engine::Touch first = engine::Input::GetTouch(0);
    if (count == 1 && first.phase == engine::TouchPhase::Moved && !paintsWithOneFinger) {
      CacheWhileMoving(true);
      Pan(first.deltaPosition);
    } else if (count == 2) {
      CacheWhileMoving(true);
      // The factor 0.25 below is half of the mean movement, because the pass usually runs once per
      // finger: movements of 10 and 20 pixels pan 7.5 twice, 15 in all.
      engine::Touch second = engine::Input::GetTouch(1);
      // Freestyle: the fingers' common movement pans (their spread still zooms).
      if (paintsWithOneFinger && first.phase == engine::TouchPhase::Moved &&
          second.phase == engine::TouchPhase::Moved)
        Pan((first.deltaPosition + second.deltaPosition) * 0.25f);
      // The previous finger positions are rebuilt from the deltas. A spread growing from 200 to
      // 230 pixels gives an amount of 30 * 0.01 = 0.3; a positive amount shrinks the size and so
      // zooms in.
      engine::Vector2 firstBefore = first.position - first.deltaPosition;
      engine::Vector2 secondBefore = second.position - second.deltaPosition;
      float current = (first.position - second.position).Magnitude();
      float previous = (firstBefore - secondBefore).Magnitude();
      float amount = (current - previous) * zoomSpeedMobile;
      engine::Vector3 centre;
      if (engine::Camera* camera = cam.Get()) {
        engine::Vector2 mid = (first.position + second.position) * 0.5f;
        centre = camera->ScreenToWorldPoint({mid.x, mid.y, 0});
      }
      ZoomOrthoCamera(centre, amount);
      float width = GetCameraPixelWidth();
      if (std::fabs(width - storedWidthSize) > 0.1f) {
        OnCameraOrthoSizeChange.Raise(width);
        storedWidthSize = width;
      }
    } else {
      continue;
    }
    if (IsMovedState()) OnCameraMoved.Raise();
  }
}

// While the view pans or pinches, the shapes are drawn from one cached picture that
// follows the camera; the frame after the gesture draws them in full again.
void ColoringCamera::CacheWhileMoving(bool moving) {
  engine::RenderSystem* render = engine::RenderSystem::Instance();
  if (!render) return;
  // Ending the cache below is limited to one held for this camera, so that of another camera is
  // left running.
  if (moving) render->CacheWhileMoving(cam.Get());
  else if (render->MovingCamera() && render->MovingCamera() == cam.Get()) render->CacheWhileMoving(nullptr);
}

void ColoringCamera::ZoomOrthoCamera(engine::Vector3 zoomTowards, float amount) {
  float before = Size();
  float size = Clamp(before - amount, minZoom, maxZoom);
  SetSize(size);
  // At a limit the centre stays put. The requested amount is no longer the change actually made,
  // and moving by it would let the view drift while the fingers keep pinching.
  if (std::fabs(size - minZoom) < EPSILON || std::fabs(size - maxZoom) < EPSILON) return;
  if (before == 0) return;
  engine::Vector3 p = Object()->Position();
  // Going from size 4 by amount 1 gives k = 0.25: the centre covers a quarter of the way to the
  // target. The remaining distance and the size both shrink to 75 %, so the target keeps its place
  // on the screen.
  float k = amount / before;
  p.x += k * (zoomTowards.x - p.x);
  p.y += k * (zoomTowards.y - p.y);
  ClampPosition(p);
}

void ColoringCamera::StepZoom(float factor) {
  // The size is divided by factor, so zero and negative values are refused. A factor of 1.25 takes
  // size 5 to 4.
  if (!moveAllowed || factor <= 0 || Size() <= 0) return;
  SetSize(Clamp(Size() / factor, minZoom, maxZoom));
  ClampPosition(Object()->Position());
  ReportWidthIfChanged();
  if (IsMovedState()) OnCameraMoved.Raise();
}

void ColoringCamera::StepPan(engine::Vector2 share) {
  if (!moveAllowed) return;
  engine::Vector3 p = Object()->Position();
  p.x += share.x * GetCameraPixelWidth();
  // Size is half the visible height, hence the doubling; a share of 0.1 at size 5 moves the view
  // one unit.
  p.y += share.y * 2.0f * Size();
  ClampPosition(p);
  if (IsMovedState()) OnCameraMoved.Raise();
}

void ColoringCamera::StartLerpToCenter() {
  isLerping = true;
  timeStartedLerping = engine::Time::TimeSinceStart();
  // The glide starts from wherever the view is now, so a restart during a glide continues from
  // there with the full duration again.
  startPos = Object()->Position();
  startZoom = Size();
}

void ColoringCamera::Lerp() {
  moveAllowed = false;
  // A duration of zero or less finishes in the first step. With 0.3 seconds, 0.15 elapsed puts the
  // view halfway.
  float t = timeTakenDuringLerp > 0 ? (engine::Time::TimeSinceStart() - timeStartedLerping) / timeTakenDuringLerp : 1.0f;
  t = Clamp(t, 0.0f, 1.0f);
  Object()->SetPosition(startPos + (originalPos - startPos) * t);
  SetSize(startZoom + (maxZoom - startZoom) * t);
  if (t >= 1.0f) {
    isLerping = false;
    moveAllowed = true;
    // The width reached becomes the reference for later change reports.
    storedWidthSize = GetCameraPixelWidth();
  }
}

void ColoringCamera::FocusOnHint() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  const ColoringSession& session = manager->Session();
  std::vector<int> candidates;
  for (const ShapeColorObject& record : session.scObjects)
    if (record.colorID == session.currentColor && !record.done) candidates.push_back(record.shapeID);
  // With nothing left to fill in the selected colour, the view stays where it is.
  if (candidates.empty()) return;
  int shapeId = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  engine::GameObject* label = labelOf ? labelOf(shapeId) : nullptr;
  if (label) {
    engine::Vector3 at = label->Position();
    Object()->SetPosition({at.x, at.y, 0});
    // The zoom follows the label's box, so small numbers are shown closer: a box 50 wide gives
    // size 2.
    SetSize(NumberReference::BoxSize(*label).x / 25.0f);
  } else if (shapeId >= 0 && static_cast<size_t>(shapeId) < session.scObjects.size()) {
    // Without a label the shape table supplies the place, and the shape's width serves as the
    // size, which is half the visible height.
    const ShapeColorObject& record = session.scObjects[static_cast<size_t>(shapeId)];
    Object()->SetPosition({record.center.x, record.center.y, 0});
    SetSize(record.width);
  }
  float width = GetCameraPixelWidth();
  if (width == storedWidthSize) return;
  OnCameraOrthoSizeChange.Raise(width);
  storedWidthSize = width;
  if (IsMovedState()) OnCameraMoved.Raise();
}
