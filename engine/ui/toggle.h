// An on/off switch: a click flips isOn; the check graphic is shown while on.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn; }
  // Raises onValueChanged when the value changes and notify is true.
  void SetIsOn(bool value, bool notify = true);
  void SetCheckGraphic(GameObject* check);
  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;

 private:
  void UpdateCheck();
  bool isOn = false;
  Ref<GameObject> checkGraphic;
};

}  // namespace engine::ui
