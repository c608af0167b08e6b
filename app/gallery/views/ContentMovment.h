#pragma once

#include "engine/core/component.h"

namespace engine::ui {
class ScrollRect;
}

// Steps a horizontal strip (the scroll view on the same object) left or right for its
// arrow buttons: each step glides the normalised position over 50 frames.
class ContentMovment : public engine::Component {
 public:
  float speed = 3;
  engine::Ref<engine::ui::ScrollRect> myScrol;

  void Right();
  void Left();
  engine::Task SnapTo(float pos);

 protected:
  void Awake() override;
};
