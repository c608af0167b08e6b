/*
 * Keeps one value inside a range and mirrors it into the anchors of a fill and a handle. Presses
 * and drags run from the pointer position through SetNormalizedValue to SetValue, which clamps,
 * stores, moves the visuals and then raises onValueChanged. The setters for rectangles and fill
 * side only refresh the visuals.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Slider::SetValue(float v, bool notify) {
  v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // An unchanged value raises nothing, but the visuals are still refreshed because minValue and
  // maxValue are public and may have moved.
  if (v == value) {
    UpdateVisuals();
    return;
  }
  value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value);
}

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value); }
void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

void Slider::SetFillRect(RectTransform* fill) {
  fillRect = fill ? fill->GetRef<RectTransform>() : Ref<RectTransform>();
  UpdateVisuals();
}

void Slider::SetFillFromRight(bool v) {
  fillFromRight = v;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
  handleRect = handle ? handle->GetRef<RectTransform>() : Ref<RectTransform>();
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data);
}

void Slider::SetFromPointer(const PointerEventData& data) {
  auto* rt = GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenToLocal(data.position, local)) return;
  Rect r = rt->GetRect();
  if (r.width <= 0) return;
  // r.x is the left edge relative to the pivot: with x -50 and width 100, local.x 25 gives 0.75.
  float t = (local.x - r.x) / r.width;
  SetNormalizedValue(fillFromRight ? 1 - t : t);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    if (fillFromRight) fill->SetAnchors({1 - t, 0}, {1, 1});
    else fill->SetAnchors({0, 0}, {t, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetAnchoredPosition({0, 0});
  }
  if (RectTransform* handle = handleRect.Get()) {
    float x = fillFromRight ? 1 - t : t;
    // Both anchors share x, so the handle keeps its own width.
    handle->SetAnchors({x, 0}, {x, 1});
    handle->SetAnchoredPosition({0, 0});
  }
}

}  // namespace engine::ui
