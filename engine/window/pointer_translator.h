// Internal to engine/window: turns mouse, wheel and touch events into the input
// system's finger events. The mouse's left button is finger 0; a wheel notch is a
// short pinch of fingers 1 and 2 about the pointer; ctrl + left drag pinches them
// apart (drag up) or together (drag down) about the point where the drag started.
// Fingers lift where they last were, so a release never reads as a pinch.
#pragma once

#include <cstdint>
#include <map>

#include "engine/math/vector2.h"

union SDL_Event;

namespace engine {

class InputSystem;

class PointerTranslator {
 public:
  // Positions in SDL events are window points from the top-left; the input system
  // wants drawable pixels from the bottom-left.
  void SetScale(float pointsToPixelsX, float pointsToPixelsY, int drawableHeight);
  void Handle(const SDL_Event& event, InputSystem& input);

  // Pinch geometry, in pixels.
  static constexpr float kPinchHalfSpan = 60.0f;
  static constexpr float kWheelStep = 40.0f;

 private:
  Vector2 ToPixels(float x, float y) const;
  void PinchTo(InputSystem& input, float halfSpan);
  void ReleasePinch(InputSystem& input);

  float scaleX = 1, scaleY = 1;
  int height = 0;
  bool mouseFinger = false;
  bool pinching = false;
  Vector2 pinchCentre;
  float pinchStartY = 0;
  float pinchHalfSpan = kPinchHalfSpan;
  std::map<int64_t, int> touchIds;  // SDL finger ids to our finger ids
  int nextTouchId = 100;
};

}  // namespace engine
