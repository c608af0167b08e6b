// Pointer reports as the event system receives them (PointerSample) and as it passes
// them to handlers (PointerEventData, lent for the call only: copy what you keep).
#pragma once

#include "engine/core/weak_ref.h"
#include "engine/math/vector2.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerPhase { Began, Moved, Ended, Cancelled };

// One pointer report from the input module (or a test): a touch or the mouse.
// Positions are screen pixels from the bottom-left corner, y up, as engine::Screen
// and the cameras count them. Moved without a press is a hover (mouse).
struct PointerSample {
  int pointerId = 0;
  Vector2 position;
  PointerPhase phase = PointerPhase::Began;
};

// What a handler is told about the pointer. Objects are weak references: a handler
// may destroy them.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, y up
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the last report
  Vector2 scrollDelta;    // wheel notches (y: positive away from the user)
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<GameObject> pointerEnter;    // the top-most element under the pointer
  Ref<GameObject> pointerPress;    // the element that took the press
  Ref<GameObject> pointerDrag;     // the element that takes the drag
  Ref<GameObject> rawPointerPress; // the element hit when the press began
};

}  // namespace engine::ui
