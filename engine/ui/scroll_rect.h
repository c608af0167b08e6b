// A scroll view: dragging moves the content (a direct, unscaled child of the viewport)
// inside the viewport; past the edges an elastic view stretches with resistance and
// springs back; released, the content glides on with inertia and slows down.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

// Normalised positions run 0..1 (0 = left / bottom, 1 = right / top).
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // Content units one wheel notch moves; a view that scrolls only sideways takes the
  // wheel's up and down as left and right.
  float scrollSensitivity = 120.0f;
  Event<Vector2> onValueChanged;

  void SetContent(RectTransform* value);
  RectTransform* Content() const;
  // The viewport; the object's own rectangle when not set.
  void SetViewport(RectTransform* value);
  RectTransform* Viewport() const;

  bool IsDragging() const { return dragging; }
  Vector2 Velocity() const { return velocity; }
  void SetVelocity(Vector2 v) { velocity = v; }
  void StopMovement() { velocity = {}; }

  float HorizontalNormalizedPosition() const;
  float VerticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  void SetVerticalNormalizedPosition(float value);
  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  // Moves the content to an anchored position now (and lays it out).
  void SetContentPosition(Vector2 anchoredPosition);

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  // Wheel away from the user moves towards the top (or the left), never past the edges.
  void OnScroll(PointerEventData& data) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Rect ViewBounds() const;
  Rect ContentBounds() const;
  // How far the content must move (with delta applied) to sit inside the bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalized(int axis, float value);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool dragging = false;
  Vector2 velocity;
  Vector2 pointerStart;
  Vector2 contentStart;
  Vector2 previousPosition;
  bool hasPrevious = false;
};

}  // namespace engine::ui
