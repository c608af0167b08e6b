// engine/input: touches, mouse, keys and the back key, read by game code once per
// frame. The window feeds it from SDL events (the mouse acts as one finger, the wheel
// scrolls the scroll view under it, elsewhere it and ctrl+drag are a pinch); headless scripts feed it through the same calls.
// Positions are screen pixels from the bottom-left corner, y up, as cameras use them.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Escape, Back = Escape, Space, Return, Z, Y, LeftControl,
  Tab, Left, Right, Up, Down, PageUp, PageDown, Home, End, Plus, Minus, H,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9
};

// Modifier bits held with a key press.
enum KeyModifier : int { kModShift = 1, kModControl = 2, kModAlt = 4 };

// One key press of the frame, auto-repeats included, in the order they came.
struct KeyPress {
  Key key = Key::Escape;
  int modifiers = 0;  // KeyModifier bits
  bool repeat = false;
};

class Input {
 public:
  static int TouchCount();
  // The touch at index (0 .. TouchCount() - 1), in the order the fingers went down.
  static Touch GetTouch(int index);

  static Vector2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel movement this frame (y: positive away from the user).
  static Vector2 MouseScrollDelta();

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // This frame's key presses in order (held keys repeat here; GetKeyDown does not).
  static const std::vector<KeyPress>& KeyPresses();

  // Whether the pointer (a finger id, or -1 for the mouse) is over an interface element;
  // answered by the interface module once it registers itself.
  static bool IsPointerOverUI(int pointerId = -1);
  static void SetPointerOverUIProvider(std::function<bool(int pointerId)> provider);
  // Whether a scroll view of the interface lies under a screen point: the wheel there
  // scrolls it (the interface reads MouseScrollDelta at MousePosition) instead of zooming.
  static bool IsScrollViewAt(Vector2 position);
  static void SetScrollViewProvider(std::function<bool(Vector2 position)> provider);
};

}  // namespace engine
