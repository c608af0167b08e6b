// The input module's frame system: collects raw pointer and key events between frames
// and turns them into the frame's state (read through Input) at the start of a frame.
// A finger that goes down and up between two frames still shows Began, then Ended, so
// no tap is lost; a release after movement waits a frame so the move shows as Moved.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/input/input.h"

namespace engine {

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  static InputSystem* Instance();

  // Raw events, in screen pixels from the bottom-left.
  void PointerDown(int fingerId, Vector2 position);
  void PointerMove(int fingerId, Vector2 position);
  void PointerUp(int fingerId, Vector2 position);
  void PointerCancel(int fingerId);
  void MouseMove(Vector2 position);
  void MouseButton(int button, bool down);
  void Scroll(Vector2 delta);
  // A key going down or up; modifiers are KeyModifier bits, repeat marks an auto-repeat
  // of a held key (it adds a press to KeyPresses only).
  void KeyEvent(Key key, bool down, int modifiers = 0, bool repeat = false);

  void BeginFrame() override;

  // Current frame state (read through Input).
  const std::vector<Touch>& Touches() const { return touches; }
  Vector2 Mouse() const { return mousePosition; }
  bool MouseHeld(int button) const;
  bool MouseDown(int button) const;
  bool MouseUp(int button) const;
  Vector2 ScrollDelta() const { return scrollDelta; }
  bool KeyHeld(Key key) const;
  bool KeyDownThisFrame(Key key) const;
  bool KeyUpThisFrame(Key key) const;
  const std::vector<KeyPress>& KeyPresses() const { return keyPresses; }
  // Fingers currently down or with events still queued.
  bool HasPendingPointers() const;

 private:
  enum class RawKind { Down, Move, Up, Cancel };
  struct RawPointer {
    RawKind kind;
    Vector2 position;
  };
  struct Finger {
    Touch touch;
    bool down = false;
    bool ended = false;
    std::deque<RawPointer> pending;
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
    std::deque<bool> pending;
  };

  std::map<int, Finger> fingers;
  std::vector<int> fingerOrder;
  std::vector<Touch> touches;
  Vector2 mousePosition;
  Vector2 pendingScroll, scrollDelta;
  std::map<int, ButtonState> buttons;
  std::map<Key, ButtonState> keys;
  std::vector<KeyPress> pendingPresses, keyPresses;
};

}  // namespace engine
