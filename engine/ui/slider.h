// A horizontal value control, left to right, from minValue to maxValue (0..100 by
// default). Pressing or dragging sets the value from the pointer; the fill rectangle
// stretches to the value and the handle follows it.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  float minValue = 0;
  float maxValue = 100;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float Value() const { return value; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v, bool notify = true);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  void SetFillRect(RectTransform* fill);
  void SetHandleRect(RectTransform* handle);
  // Fills (and reads the pointer) from the right edge: progress in right-to-left layouts.
  void SetFillFromRight(bool value);
  bool FillsFromRight() const { return fillFromRight; }

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void SetFromPointer(const PointerEventData& data);
  void UpdateVisuals();
  float value = 0;
  bool fillFromRight = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
};

}  // namespace engine::ui
