/*
 * Answers each question from the current frame's input and stores nothing itself. A touch, when
 * there is one, takes the mouse's place for the position. PressOnPicture yields a point only on
 * the frame the press begins and does not test the palette line, while PaintingAllowed holds for
 * as long as the pointer is down and does test it.
 */
#include "app/coloring/PicturePointer.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"

PicturePointer::Finger PicturePointer::PrimaryFinger() {
  Finger finger;
  if (engine::Input::TouchCount() == 0) return finger;
  engine::Touch touch = engine::Input::GetTouch(0);
  finger.present = true;
  finger.position = touch.position;
  // A finger that lifts this frame is still present, with its last position, but no longer held.
  finger.held = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
  return finger;
}

bool PicturePointer::IsOnPalette(engine::Vector2 screen) {
  // Scales the line to real pixels: a top of 400 on a 960-high screen lies at 200.
  return screen.y < paletteTop * (static_cast<float>(engine::Screen::Height()) / 1920.0f);
}

std::optional<engine::Vector2> PicturePointer::PressOnPicture() {
  bool pressed = engine::Input::GetMouseButtonDown(0) ||
                 (engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
  if (!pressed || paletteDragging || engine::Input::TouchCount() > 1) return std::nullopt;
  engine::Vector2 at = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).position
                                                       : engine::Input::MousePosition();
  // A press on a button of the screen (hint, back, ...) is the button's, not a fill of
  // the shape under it. The mouse reports as finger 0.
  int pointerId = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).fingerId : 0;
  if (engine::Input::IsPointerOverUI(pointerId)) return std::nullopt;
  return at;
}

bool PicturePointer::PaintingAllowed() {
  bool held = engine::Input::GetMouseButton(0);
  int count = engine::Input::TouchCount();
  engine::Vector2 at = engine::Input::MousePosition();
  int pointerId = -1;
  if (count > 0) {
    engine::Touch touch = engine::Input::GetTouch(0);
    held = held || (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled);
    at = touch.position;
    pointerId = touch.fingerId;
  }
  if (!held || count > 1 || paletteDragging) return false;
  if (engine::Input::IsPointerOverUI(pointerId)) return false;
  return !IsOnPalette(at);
}
