#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}
class ColoringScreen;

// The hint button: a press asks SVGManager for a hint (the camera jumps to an unfilled
// shape of the selected colour). Hints are unlimited, so the count badge stays hidden.
class UIHintButton : public engine::Component {
 public:
  engine::Ref<ColoringScreen> coloringScreen;
  engine::Ref<engine::GameObject> content;  // the badge on the button
  engine::Ref<engine::ui::Text> txtNumber;  // the badge's text
  int presses = 0;                          // hints asked for, for inspection

  void OnClick();
  // Hides the badge.
  void SetHint();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription clickListener;
};
