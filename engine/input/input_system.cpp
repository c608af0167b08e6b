/*
 * Queues raw pointer, button, key and scroll events as they arrive and replays them in BeginFrame,
 * which rebuilds the state that the query methods read. Each finger, button and key has a queue of
 * its own, so a backlog on one does not hold up another. Events that would hide each other in a
 * single frame are left queued for later frames. The mouse position skips the queues and changes
 * as soon as it is reported.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {
namespace {

// The most recently constructed system, not owned; null before the first one exists.
InputSystem* current = nullptr;

// Applies at most one press or release per frame, so each shows in its own frame.
template <typename State>
void StepButton(State& s) {
  // The edge flags last one frame, while held persists. A press and release queued together give
  // down and held in the first frame, then up in the second.
  s.down = s.up = false;
  if (s.pending.empty()) return;
  bool press = s.pending.front();
  s.pending.pop_front();
  if (press && !s.held) s.down = true;
  if (!press && s.held) s.up = true;
  s.held = press;
}

}  // namespace

InputSystem::InputSystem() : EngineSystem(-1000) {
  current = this;
  if (Engine* engine = Engine::InstanceOrNull()) engine->AddSystem(this);
}

InputSystem::~InputSystem() {
  if (Engine* engine = Engine::InstanceOrNull()) engine->RemoveSystem(this);
  // A newer instance may have taken over, and its registration must survive this destructor.
  if (current == this) current = nullptr;
}

InputSystem* InputSystem::Instance() { return current; }

void InputSystem::PointerDown(int fingerId, Vector2 position) {
  // Indexing creates the finger's entry, which is what lets later moves and releases of this id
  // through.
  fingers[fingerId].pending.push_back({RawKind::Down, position});
}
void InputSystem::PointerMove(int fingerId, Vector2 position) {
  auto it = fingers.find(fingerId);
  if (it == fingers.end()) return;  // moves of a finger that is not down are ignored
  it->second.pending.push_back({RawKind::Move, position});
}
void InputSystem::PointerUp(int fingerId, Vector2 position) {
  auto it = fingers.find(fingerId);
  if (it == fingers.end()) return;
  it->second.pending.push_back({RawKind::Up, position});
}
void InputSystem::PointerCancel(int fingerId) {
  auto it = fingers.find(fingerId);
  if (it == fingers.end()) return;
  // A cancel brings no position, so it reuses the one BeginFrame last stored.
  it->second.pending.push_back({RawKind::Cancel, it->second.touch.position});
}
void InputSystem::MouseMove(Vector2 position) { mousePosition = position; }
void InputSystem::MouseButton(int button, bool down) { buttons[button].pending.push_back(down); }
void InputSystem::Scroll(Vector2 delta) { pendingScroll += delta; }
void InputSystem::KeyEvent(Key key, bool down, int modifiers, bool repeat) {
  // Auto-repeats are listed as presses but stay out of the state queue, where each would use up a
  // frame.
  if (down) pendingPresses.push_back({key, modifiers, repeat});
  if (!repeat) keys[key].pending.push_back(down);
}

void InputSystem::BeginFrame() {
  // Fingers that ended last frame are gone now.
  for (auto it = fingers.begin(); it != fingers.end();) {
    // Catches entries left with nothing to do, such as after a stray second release was discarded.
    bool idle = !it->second.down && it->second.pending.empty();
    if ((it->second.ended && it->second.pending.empty()) || (idle && !it->second.ended)) {
      std::erase(fingerOrder, it->first);
      it = fingers.erase(it);
    } else {
      // The same finger has more events queued, so the entry stays but its old touch is closed. A
      // new press then counts as a fresh touch and goes to the back of fingerOrder.
      if (it->second.ended) {
        std::erase(fingerOrder, it->first);
        it->second.ended = false;
        it->second.down = false;
      }
      ++it;
    }
  }
  touches.clear();
  for (auto& [id, finger] : fingers) {
    // Down (10,10), Move (14,10) and Up queued together give Began, then Moved with delta (4,0),
    // then Ended, over three frames.
    Vector2 before = finger.touch.position;
    bool changedPhase = false;
    bool moved = false;
    // Consume moves freely, but stop after a down or an up: the next one waits a frame.
    while (!finger.pending.empty() && !changedPhase) {
      RawPointer raw = finger.pending.front();
      // A release waits for the next frame after movement, so the last move shows as Moved.
      if ((raw.kind == RawKind::Up || raw.kind == RawKind::Cancel) && moved) break;
      if ((raw.kind == RawKind::Up || raw.kind == RawKind::Cancel) && !finger.down) {
        finger.pending.pop_front();  // a release without a press
        continue;
      }
      // A second press of a finger already down is dropped, or its id would enter fingerOrder
      // twice.
      if (raw.kind == RawKind::Down && finger.down) {
        finger.pending.pop_front();
        continue;
      }
      finger.pending.pop_front();
      switch (raw.kind) {
        case RawKind::Down:
          finger.down = true;
          finger.touch = {id, raw.position, {}, TouchPhase::Began};
          // A new touch starts with a zero delta, not the jump from where this finger last was.
          before = raw.position;
          fingerOrder.push_back(id);
          changedPhase = true;
          break;
        case RawKind::Move:
          finger.touch.position = raw.position;
          moved = true;
          break;
        case RawKind::Up:
        case RawKind::Cancel:
          finger.touch.position = raw.position;
          finger.touch.phase = raw.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
          // down stays true so that the touch is still listed this frame; the next BeginFrame
          // clears it.
          finger.ended = true;
          changedPhase = true;
          break;
      }
    }
    if (!finger.down) continue;
    finger.touch.deltaPosition = finger.touch.position - before;
    // Moves that cancel out within the frame count as Stationary.
    if (!changedPhase) finger.touch.phase = moved && finger.touch.deltaPosition != Vector2{} ? TouchPhase::Moved
                                                                                             : TouchPhase::Stationary;
  }
  // Lists touches by order of press, whereas the map would give them by finger id.
  for (int id : fingerOrder)
    if (auto it = fingers.find(id); it != fingers.end() && it->second.down) touches.push_back(it->second.touch);
  for (auto& [button, state] : buttons) StepButton(state);
  for (auto& [key, state] : keys) StepButton(state);
  scrollDelta = pendingScroll;
  pendingScroll = {};
  // Swapping hands over the new presses and keeps both buffers; the clear then discards last
  // frame's.
  keyPresses.swap(pendingPresses);
  pendingPresses.clear();
}

bool InputSystem::MouseHeld(int button) const {
  // A lookup that adds no entry: a button never reported reads as false.
  auto it = buttons.find(button);
  return it != buttons.end() && it->second.held;
}
bool InputSystem::MouseDown(int button) const {
  auto it = buttons.find(button);
  return it != buttons.end() && it->second.down;
}
bool InputSystem::MouseUp(int button) const {
  auto it = buttons.find(button);
  return it != buttons.end() && it->second.up;
}
bool InputSystem::KeyHeld(Key key) const {
  auto it = keys.find(key);
  return it != keys.end() && it->second.held;
}
bool InputSystem::KeyDownThisFrame(Key key) const {
  auto it = keys.find(key);
  return it != keys.end() && it->second.down;
}
bool InputSystem::KeyUpThisFrame(Key key) const {
  auto it = keys.find(key);
  return it != keys.end() && it->second.up;
}

bool InputSystem::HasPendingPointers() const {
  for (const auto& [id, finger] : fingers)
    if (finger.down || !finger.pending.empty()) return true;
  return false;
}

}  // namespace engine
