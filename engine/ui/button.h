// A pressable element: onClick is raised when a press is released over it while it is
// interactable. Press, release and leave reach components of the same object through
// the pointer handler interfaces (press feedback listens there).
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& data) override;
  // Raises onClick as a click would (scripts); false when not interactable.
  bool Press();
};

}  // namespace engine::ui
