/*
 * Adds the script commands tap, drag, pinch and back, each a coroutine that feeds the InputSystem
 * the same raw events a window would. A command checks its arguments, fetches the system, queues
 * events across frames and then waits until the game has had a chance to see them. The InputSystem
 * pointer is held across those waits, so the system must outlive a running command.
 */
#include "engine/input/input_script_commands.h"

#include <algorithm>
#include <cmath>

#include "engine/automation/script_commands.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

constexpr float kPinchStartSpan = 200.0f;  // pixels between the two fingers at the start

// Reports the failure to the script itself, so a caller that gets null just ends.
InputSystem* Require(const ScriptCall& call) {
  InputSystem* input = InputSystem::Instance();
  if (!input) call.Fail("no input system is running");
  return input;
}

// Script coordinates (top-left origin) to screen pixels (bottom-left origin).
Vector2 ToScreen(double x, double y) {
  // Only y is flipped: on a screen 1080 high, script y 100 becomes 980.
  return {static_cast<float>(x), static_cast<float>(Screen::Height() - y)};
}

void Press(InputSystem& input, int finger, Vector2 p) {
  input.PointerDown(finger, p);
  if (finger == 0) {
    // The mouse moves before its button goes down, so code that sees the press reads the right
    // position.
    input.MouseMove(p);
    input.MouseButton(0, true);
  }
}
void Move(InputSystem& input, int finger, Vector2 p) {
  input.PointerMove(finger, p);
  if (finger == 0) input.MouseMove(p);
}
void Release(InputSystem& input, int finger, Vector2 p) {
  input.PointerUp(finger, p);
  if (finger == 0) input.MouseButton(0, false);
}

// Lets the queued events reach the game: one frame per phase change, plus one.
Task Settle(InputSystem* input) {
  // A finger counts as pending until the frame after its final phase. The cap of 600 frames keeps
  // a finger that never ends from hanging the script.
  for (int i = 0; i < 600 && input->HasPendingPointers(); ++i) co_await NextFrame();
  co_await NextFrame();
}

Task Tap(ScriptCall call) {
  double x = 0, y = 0;
  if (!call.ArgCount(2, 2) || !call.Number(0, x) || !call.Number(1, y)) co_return;
  InputSystem* input = Require(call);
  if (!input) co_return;
  Vector2 p = ToScreen(x, y);
  Press(*input, 0, p);
  // Both events may be queued at once, because BeginFrame shows the press and the release in
  // separate frames.
  Release(*input, 0, p);
  co_await Settle(input);
}

Task Drag(ScriptCall call) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0;
  if (!call.ArgCount(5, 5) || !call.Number(0, x1) || !call.Number(1, y1) || !call.Number(2, x2) ||
      !call.Number(3, y2) || !call.Number(4, seconds))
    co_return;
  InputSystem* input = Require(call);
  if (!input) co_return;
  Vector2 from = ToScreen(x1, y1), to = ToScreen(x2, y2);
  Press(*input, 0, from);
  co_await NextFrame();
  // The clock starts a frame after the press and ignores time scaling, so a drag also runs while
  // the game is slowed or paused by it.
  double start = Time::UnscaledTimeSinceStart();
  for (;;) {
    // A duration of zero or less gives 1 at once, so the finger jumps to the end in a single move.
    double t = seconds > 0 ? (Time::UnscaledTimeSinceStart() - start) / seconds : 1.0;
    float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    Move(*input, 0, Vector2::Lerp(from, to, k));
    if (k >= 1.0f) break;
    co_await NextFrame();
  }
  co_await NextFrame();
  Release(*input, 0, to);
  co_await Settle(input);
}

Task Pinch(ScriptCall call) {
  double x = 0, y = 0, factor = 1, seconds = 0;
  if (!call.ArgCount(4, 4) || !call.Number(0, x) || !call.Number(1, y) || !call.Number(2, factor) ||
      !call.Number(3, seconds))
    co_return;
  // A factor of zero or less would make the fingers meet or swap sides.
  if (factor <= 0) {
    call.Fail("the pinch factor must be positive");
    co_return;
  }
  InputSystem* input = Require(call);
  if (!input) co_return;
  Vector2 center = ToScreen(x, y);
  // Each finger sits half the span from the centre, with side -1 on the left and 1 on the right.
  // For factor 2 the span grows from 200 to 400; halfway it is 300, so the fingers are 150 pixels
  // either side.
  auto at = [&](float span, int side) { return center + Vector2{side * span * 0.5f, 0}; };
  float startSpan = kPinchStartSpan, endSpan = kPinchStartSpan * static_cast<float>(factor);
  Press(*input, 0, at(startSpan, -1));
  input->PointerDown(1, at(startSpan, 1));
  co_await NextFrame();
  double start = Time::UnscaledTimeSinceStart();
  for (;;) {
    double t = seconds > 0 ? (Time::UnscaledTimeSinceStart() - start) / seconds : 1.0;
    float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    float span = startSpan + (endSpan - startSpan) * k;
    Move(*input, 0, at(span, -1));
    input->PointerMove(1, at(span, 1));
    if (k >= 1.0f) break;
    co_await NextFrame();
  }
  co_await NextFrame();
  Release(*input, 0, at(endSpan, -1));
  input->PointerUp(1, at(endSpan, 1));
  co_await Settle(input);
}

Task Back(ScriptCall call) {
  if (!call.ArgCount(0, 0)) co_return;
  InputSystem* input = Require(call);
  if (!input) co_return;
  input->KeyEvent(Key::Escape, true);
  input->KeyEvent(Key::Escape, false);
  // The key's press and release take a frame each. Settle would not do here, since it watches
  // fingers and not keys.
  co_await NextFrame();
  co_await NextFrame();
  co_await NextFrame();
}

}  // namespace

void RegisterInputScriptCommands() {
  ScriptCommands::Register("tap", "tap X Y", Tap);
  ScriptCommands::Register("drag", "drag X1 Y1 X2 Y2 SECONDS", Drag);
  ScriptCommands::Register("pinch", "pinch X Y FACTOR SECONDS", Pinch);
  ScriptCommands::Register("back", "back", Back);
}

}  // namespace engine
