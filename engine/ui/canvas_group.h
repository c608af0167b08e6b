// Fades and gates a subtree: alpha multiplies every graphic below; blocksRaycasts
// false lets touches pass through the subtree; interactable false disables its widgets.
#pragma once

#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
};

}  // namespace engine::ui
