/*
 * Moves a content rectangle inside a viewport in answer to drags, the wheel and its own motion
 * over time. Drag and wheel handlers compute a target position, CalculateOffset tells how far it
 * breaks the bounds, and SetContentPosition applies it, lays the content out and raises
 * onValueChanged. LateUpdate measures velocity while dragging; after release it uses that velocity
 * to glide, or springs an elastic view back. The dragging flag decides which of the two has
 * control of the content.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

// Resistance grows with the stretch and the result never reaches viewSize. A pull of 100 in a view
// of 500 gives about 49.5; the sign follows the pull.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float temp = (currentVelocity + omega * change) * dt;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step passed the target, or when current was already there; it then lands exactly
  // on the target and the velocity becomes zero.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = dt > 0 ? (output - originalTo) / dt : 0;
  }
  return output;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* value) { content = value ? value->GetRef<RectTransform>() : Ref<RectTransform>(); }
RectTransform* ScrollRect::Content() const { return content.Get(); }
void ScrollRect::SetViewport(RectTransform* value) {
  viewport = value ? value->GetRef<RectTransform>() : Ref<RectTransform>();
}
RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* v = Viewport();
  return v ? v->GetRect() : Rect();
}

// The content's rectangle in its parent's space: its local rectangle moved by its local position.
// It can be compared with ViewBounds only because the parent is the viewport and no scale applies.
Rect ScrollRect::ContentBounds() const {
  RectTransform* c = Content();
  if (!c) return {};
  Rect r = c->GetRect();
  Vector3 p = c->Object()->LocalPosition();
  return {r.x + p.x, r.y + p.y, r.width, r.height};
}

// Zero on an axis means it is within bounds or switched off. With a view from 0 to 500 and content
// from 0 to 1200, a delta of 30 opens a gap at the low edge and returns -30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted || !Content()) return offset;
  Rect view = ViewBounds();
  Rect c = ContentBounds();
  Vector2 pivot = Content()->Pivot();
  float cMin[2] = {c.XMin() + delta.x, c.YMin() + delta.y};
  float cSize[2] = {c.width, c.height};
  float vMin[2] = {view.XMin(), view.YMin()}, vSize[2] = {view.width, view.height};
  float piv[2] = {pivot.x, pivot.y};
  bool axes[2] = {horizontal, vertical};
  float out[2] = {0, 0};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    float lo = cMin[a], size = cSize[a];
    // For example, content of 300 in a view of 500 with pivot 1 rests 200 above the view's lower
    // edge, against the top.
    if (size < vSize[a]) {
      // Smaller than the view: the content's pivot decides where it rests.
      float target = vMin[a] + (vSize[a] - size) * piv[a];
      out[a] = target - lo;
      continue;
    }
    if (lo > vMin[a]) out[a] = vMin[a] - lo;
    else if (lo + size < vMin[a] + vSize[a]) out[a] = vMin[a] + vSize[a] - (lo + size);
  }
  offset = {out[0], out[1]};
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = Content();
  if (!c) return;
  Vector2 old = c->AnchoredPosition();
  if (!horizontal) position.x = old.x;
  if (!vertical) position.y = old.y;
  // No change means no layout and no event.
  if (position == old) return;
  c->SetAnchoredPosition(position);
  // Layout must precede the event: NormalizedPosition reads the object's local position, which
  // ApplyLayout writes.
  if (RectTransform* parent = c->Object()->Parent() ? c->Object()->Parent()->GetComponent<RectTransform>() : nullptr)
    c->ApplyLayout(parent->GetRect());
  onValueChanged.Raise(NormalizedPosition());
}

float ScrollRect::HorizontalNormalizedPosition() const {
  Rect view = ViewBounds(), c = ContentBounds();
  // Nothing is hidden here, and the division below would be by zero or a negative number, so the
  // answer is just one end or the other.
  if (c.width <= view.width) return view.XMin() > c.XMin() ? 1.0f : 0.0f;
  return (view.XMin() - c.XMin()) / (c.width - view.width);
}

float ScrollRect::VerticalNormalizedPosition() const {
  Rect view = ViewBounds(), c = ContentBounds();
  if (c.height <= view.height) return view.YMin() > c.YMin() ? 1.0f : 0.0f;
  return (view.YMin() - c.YMin()) / (c.height - view.height);
}

void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* c = Content();
  if (!c) return;
  Rect view = ViewBounds(), b = ContentBounds();
  float hidden = axis == 0 ? b.width - view.width : b.height - view.height;
  // A value of 1 puts the content's low edge the whole hidden length below the view's, which shows
  // its top or right end. With content 1200 and view 500 that is 700.
  float desiredMin = (axis == 0 ? view.XMin() : view.YMin()) - value * hidden;
  float delta = desiredMin - (axis == 0 ? b.XMin() : b.YMin());
  Vector2 p = c->AnchoredPosition();
  bool h = horizontal, v = vertical;
  // SetContentPosition honours the axes; this move is explicit.
  horizontal = h || axis == 0;
  vertical = v || axis == 1;
  SetContentPosition(axis == 0 ? Vector2{p.x + delta, p.y} : Vector2{p.x, p.y + delta});
  horizontal = h;
  vertical = v;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* view = Viewport();
  if (!view || !Content()) return;
  // Touching a gliding list stops it.
  velocity = {};
  dragging = true;
  // From where the press began, so the content follows the finger exactly.
  view->ScreenToLocal(data.pressPosition, pointerStart);
  contentStart = Content()->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* view = Viewport();
  if (!dragging || !view || !Content()) return;
  Vector2 local;
  if (!view->ScreenToLocal(data.position, local)) return;
  // Computed from the start of the drag, not added up per event, so rounding and edge resistance
  // do not build up.
  Vector2 position = contentStart + (local - pointerStart);
  Vector2 offset = CalculateOffset(position - Content()->AnchoredPosition());
  // This puts the position exactly at the edge; the elastic case then gives back a reduced part of
  // the overshoot. An offset of -100 in a view of 500 leaves the content about 49.5 past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect bounds = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, bounds.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, bounds.height);
  }
  SetContentPosition(position);
}

// The velocity is left alone, so LateUpdate carries on with the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  RectTransform* c = Content();
  if (!c || dragging) return;
  Vector2 notches = data.scrollDelta;
  if (horizontal && !vertical && std::fabs(notches.y) > std::fabs(notches.x)) notches = {notches.y, 0};
  // Content moves down to show what is above, right to show what is on the left.
  Vector2 delta{notches.x * scrollSensitivity, -notches.y * scrollSensitivity};
  Vector2 position = c->AnchoredPosition() + delta;
  // Elastic views are held at the edge here too, so the wheel never starts a stretch.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - c->AnchoredPosition());
  velocity = {};
  SetContentPosition(position);
}

void ScrollRect::OnDisable() {
  dragging = false;
  velocity = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = Content();
  if (!c) return;
  // Unscaled time keeps scrolling alive when the game's time scale is zero.
  float dt = Time::UnscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging && (offset.x != 0 || offset.y != 0 || velocity.x != 0 || velocity.y != 0) && dt > 0) {
    Vector2 position = c->AnchoredPosition();
    float* pos[2] = {&position.x, &position.y};
    float* vel[2] = {&velocity.x, &velocity.y};
    float off[2] = {offset.x, offset.y};
    // Each axis is handled on its own, so one can spring back while the other glides. Gliding
    // multiplies the velocity by decelerationRate per second: at 0.135, a speed of 1000 falls to
    // 135 after one second, whatever the frame rate.
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0) {
        *pos[a] = SmoothDamp(*pos[a], *pos[a] + off[a], *vel[a], elasticity, dt);
        // Speeds under one unit per second are cut to zero, otherwise the decay would never end
        // and this block would run every frame.
        if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
      } else if (inertia) {
        *vel[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(*vel[a]) < 1) *vel[a] = 0;
        *pos[a] += *vel[a] * dt;
      } else {
        *vel[a] = 0;
      }
    }
    // The glide may have crossed an edge in this frame, so a clamped view is checked again before
    // the move is applied.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentPosition(position);
  }
  if (dragging && inertia && dt > 0 && hasPrevious) {
    Vector2 fresh = (c->AnchoredPosition() - previousPosition) / dt;
    // Blending smooths out uneven pointer samples: at dt 0.02 the new speed weighs 0.2. Holding
    // the finger still lets the velocity fade, so a release after a pause does not fling the list.
    velocity = Vector2::Lerp(velocity, fresh, std::min(1.0f, dt * 10));
  }
  // Recorded in idle frames as well, so a drag's first measurement starts from the previous
  // frame's position.
  previousPosition = c->AnchoredPosition();
  hasPrevious = true;
}

}  // namespace engine::ui
