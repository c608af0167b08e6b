// Keyboard focus over the interface: which element Tab, Shift+Tab and the arrows move
// to, Enter and Space pressing it as a tap would, and the focus ring around it. The
// stops are the active interactable Selectables and Focusable elements that a tap at
// their centre would reach (so what a popup covers, or a scroll view clips, is not a
// stop). Tab follows reading order (rows top to bottom, each left to right); an arrow
// goes to the nearest stop in its direction; leaving a scroll view that can move that
// way, Tab or an arrow scrolls it a notch first and tries again the next frame. The
// ring shows only while the keyboard drives: a touch hides it.
//
// A playfield (the coloring picture) can take "no focus" as a stop of its own: while one
// is set, Tab cycles through the stops and back to nothing, and with nothing focused the
// arrows, Enter and Space stay with the playfield's own key handling.
#pragma once

#include <vector>

#include "engine/core/weak_ref.h"
#include "engine/input/input.h"
#include "engine/math/rect.h"

namespace engine {
class Batch2D;
class GameObject;
}  // namespace engine

namespace engine::ui {

class UISystem;

class FocusNavigator {
 public:
  struct Stop {
    GameObject* object = nullptr;
    Rect screen;  // pixels, y up
  };

  explicit FocusNavigator(UISystem& ui) : ui(ui) {}

  // The focused element, or null (also once it is gone or no longer a stop).
  GameObject* Focused();
  // Focuses object (null clears); shows the ring when the keyboard drives.
  void SetFocus(GameObject* object, bool showRing = true);
  bool RingShown() { return ringShown && Focused(); }
  // The stops now, in Tab order (lays out the interface first).
  std::vector<Stop> Stops();

  // Whether a playfield takes "no focus" (see above); counted, so nested users pair up.
  void PushPlayfield() { ++playfields; }
  void PopPlayfield() { playfields = playfields > 0 ? playfields - 1 : 0; }
  bool HasPlayfield() const { return playfields > 0; }

  // One frame: releases a press made last frame, then handles the frame's key presses;
  // pointerActive hides the ring. Called by the UISystem at the start of each frame.
  void BeginFrame(const std::vector<KeyPress>& presses, bool pointerActive);
  // Whether this frame's press of key was used for focus (the playfield skips it).
  bool Consumed(const KeyPress& press) const;
  // Draws the ring around the focused element (last, over every canvas).
  void DrawRing(Batch2D& batch);

  // Ring look, in canvas units (screen pixels times the canvas's scale).
  float ringWidth = 9.0f;
  float ringGap = 6.0f;

 private:
  void Handle(const KeyPress& press);
  void MoveInOrder(bool backwards);
  bool MoveInDirection(Vector2 direction);
  void Activate(GameObject* target);
  bool ScrollTowards(GameObject* from, Vector2 direction);
  static Vector2 DirectionOf(Key key);

  UISystem& ui;
  Ref<GameObject> focused;
  Ref<GameObject> pressed;  // pressed by Enter or Space, released next frame
  bool ringShown = false;
  int playfields = 0;
  Vector2 retryDirection;  // an arrow that scrolled a view, tried again next frame
  int retryOrder = 0;      // a Tab (1) or Shift+Tab (-1) that scrolled a view
  std::vector<KeyPress> consumed;
};

}  // namespace engine::ui
