/*
 * Answers the game's input queries by asking the current InputSystem anew at each call. Without
 * one the answers are neutral: zero, false, a default value or an empty list. The state kept here
 * is two provider functions, set from outside, which decide whether a pointer or a point is over
 * the interface.
 */
#include "engine/input/input.h"

#include "engine/input/input_system.h"

namespace engine {
namespace {
// A local static is built on first use, so a provider can be set even during static
// initialisation.
std::function<bool(int)>& OverUIProvider() {
  static std::function<bool(int)> provider;
  return provider;
}
std::function<bool(Vector2)>& ScrollViewProvider() {
  static std::function<bool(Vector2)> provider;
  return provider;
}
}  // namespace

int Input::TouchCount() {
  InputSystem* s = InputSystem::Instance();
  return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  InputSystem* s = InputSystem::Instance();
  // A bad index gives a default Touch, whose phase is Began like a real one's, so check against
  // TouchCount first.
  if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) return {};
  return s->Touches()[index];
}

Vector2 Input::MousePosition() {
  InputSystem* s = InputSystem::Instance();
  return s ? s->Mouse() : Vector2{};
}
bool Input::GetMouseButton(int button) {
  InputSystem* s = InputSystem::Instance();
  return s && s->MouseHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
  InputSystem* s = InputSystem::Instance();
  return s && s->MouseDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  InputSystem* s = InputSystem::Instance();
  return s && s->MouseUp(button);
}
Vector2 Input::MouseScrollDelta() {
  InputSystem* s = InputSystem::Instance();
  return s ? s->ScrollDelta() : Vector2{};
}
bool Input::GetKey(Key key) {
  InputSystem* s = InputSystem::Instance();
  return s && s->KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
  InputSystem* s = InputSystem::Instance();
  return s && s->KeyDownThisFrame(key);
}
bool Input::GetKeyUp(Key key) {
  InputSystem* s = InputSystem::Instance();
  return s && s->KeyUpThisFrame(key);
}

const std::vector<KeyPress>& Input::KeyPresses() {
  // Gives the returned reference something lasting to refer to when there is no input system.
  static const std::vector<KeyPress> none;
  InputSystem* s = InputSystem::Instance();
  return s ? s->KeyPresses() : none;
}

bool Input::IsPointerOverUI(int pointerId) {
  auto& provider = OverUIProvider();
  // Tests for an empty provider first, since calling an empty std::function throws; unset means
  // false.
  return provider && provider(pointerId);
}

void Input::SetPointerOverUIProvider(std::function<bool(int)> provider) { OverUIProvider() = std::move(provider); }

bool Input::IsScrollViewAt(Vector2 position) {
  auto& provider = ScrollViewProvider();
  return provider && provider(position);
}

void Input::SetScrollViewProvider(std::function<bool(Vector2)> provider) { ScrollViewProvider() = std::move(provider); }

}  // namespace engine
