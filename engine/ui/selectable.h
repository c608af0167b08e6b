// The base of the widgets: interactable state, pressed and hovered state, and a colour
// tint of the target graphic per state. A widget is interactable when its own flag and
// every CanvasGroup above it allow it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class Graphic;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };
  ColorBlock colors;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value);
  bool IsInteractable() const;
  bool IsPressed() const { return pressed; }
  bool IsHovered() const { return hovered; }
  // The graphic tinted by state; the object's own Graphic when not set.
  void SetTargetGraphic(Graphic* graphic);
  Graphic* TargetGraphic() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ApplyTint();

 private:
  bool interactable = true;
  bool pressed = false;
  bool hovered = false;
  Ref<Graphic> targetGraphic;
};

}  // namespace engine::ui
