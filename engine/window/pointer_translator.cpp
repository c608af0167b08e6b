/*
 * Converts SDL events to bottom-left pixel coordinates and replays them as numbered fingers on the
 * input system. Mouse events go out both as mouse input and, for the left button, as finger 0 or
 * as a pinch pair; which one is decided at the press and remembered until the release. Wheel
 * events play a whole pinch within one call, while real touches keep their numbers in a map.
 * SetScale has to follow every window resize, or mouse positions drift from the drawn pixels.
 */
#include "engine/window/pointer_translator.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/input_system.h"

namespace engine {
namespace {

// These numbers must stay below the first value of nextTouchId, so that real touches cannot
// collide with simulated ones.
constexpr int kMouseFinger = 0;
constexpr int kPinchA = 1;
constexpr int kPinchB = 2;

// Returns false for keys the game does not use, leaving out unset. The system back key counts as
// Escape.
bool KeyOf(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = Key::Escape; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_RETURN: out = Key::Return; return true;
    case SDLK_z: out = Key::Z; return true;
    case SDLK_y: out = Key::Y; return true;
    case SDLK_LCTRL: out = Key::LeftControl; return true;
    default: return false;
  }
}

}  // namespace

void PointerTranslator::SetScale(float sx, float sy, int drawableHeight) {
  scaleX = sx;
  scaleY = sy;
  height = drawableHeight;
}

Vector2 PointerTranslator::ToPixels(float x, float y) const {
  // The scale applies before the flip, as height is already in pixels: with scale 2 and height
  // 1920, the point (100, 200) becomes (200, 1520).
  return {x * scaleX, static_cast<float>(height) - y * scaleY};
}

void PointerTranslator::PinchTo(InputSystem& input, float halfSpan) {
  // The floor of 4 pixels keeps the two fingers from meeting or crossing. A drag of 40 pixels up
  // gives 60 + 20 = 80; 120 down would give 0 and is held at 4. The clamped value is stored
  // because ReleasePinch lifts the fingers there.
  pinchHalfSpan = std::max(halfSpan, 4.0f);
  input.PointerMove(kPinchA, pinchCentre - Vector2(pinchHalfSpan, 0));
  input.PointerMove(kPinchB, pinchCentre + Vector2(pinchHalfSpan, 0));
}

// The fingers lift where they are: lifting them at the centre would pinch back in the
// release frame and undo the zoom.
void PointerTranslator::ReleasePinch(InputSystem& input) {
  input.PointerUp(kPinchA, pinchCentre - Vector2(pinchHalfSpan, 0));
  input.PointerUp(kPinchB, pinchCentre + Vector2(pinchHalfSpan, 0));
}

void PointerTranslator::Handle(const SDL_Event& e, InputSystem& input) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // touches come as finger events
      Vector2 p = ToPixels(float(e.motion.x), float(e.motion.y));
      input.MouseMove(p);
      // Pixels count up from the bottom: dragging up spreads the fingers (zooms in).
      if (pinching) PinchTo(input, kPinchHalfSpan + (p.y - pinchStartY) * 0.5f);
      else if (mouseFinger) input.PointerMove(kMouseFinger, p);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = ToPixels(float(e.button.x), float(e.button.y));
      // Buttons other than left and right all report as 2.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      input.MouseMove(p);
      input.MouseButton(button, down);
      if (button != 0) return;
      // Ctrl matters only at the press. Letting go of it during the drag does not end the pinch,
      // and the release below follows the flags, so the fingers that went down are the ones that
      // go up.
      if (down && (SDL_GetModState() & KMOD_CTRL)) {
        pinching = true;
        pinchCentre = p;
        pinchStartY = p.y;
        pinchHalfSpan = kPinchHalfSpan;
        input.PointerDown(kPinchA, p - Vector2(kPinchHalfSpan, 0));
        input.PointerDown(kPinchB, p + Vector2(kPinchHalfSpan, 0));
      } else if (down) {
        mouseFinger = true;
        input.PointerDown(kMouseFinger, p);
      } else if (pinching) {
        pinching = false;
        ReleasePinch(input);
      } else if (mouseFinger) {
        mouseFinger = false;
        input.PointerUp(kMouseFinger, p);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      // During a ctrl drag fingers 1 and 2 are already down, so the wheel must not press them
      // again. A purely horizontal wheel event stops here as well, before Scroll.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || pinching || e.wheel.y == 0) return;
      // A flipped wheel (natural scrolling) reports the opposite sign.
      float notches = float(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      input.Scroll({float(e.wheel.x), notches});
      // One short pinch per event about the cursor: down, spread (wheel up) or close, up.
      pinchCentre = ToPixels(float(e.wheel.mouseX), float(e.wheel.mouseY));
      input.PointerDown(kPinchA, pinchCentre - Vector2(kPinchHalfSpan, 0));
      input.PointerDown(kPinchB, pinchCentre + Vector2(kPinchHalfSpan, 0));
      // One notch up spreads the half span from 60 to 80; three notches down reach 0, which
      // PinchTo raises to 4.
      PinchTo(input, kPinchHalfSpan + kWheelStep * 0.5f * notches);
      ReleasePinch(input);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int drawableW = 0, drawableH = 0;
      // Finger coordinates are fractions of the window from its top-left, so they are multiplied
      // by the drawable size instead of going through ToPixels. If the window is unknown the size
      // stays 0 and the event is dropped.
      if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
      if (drawableW <= 0 || drawableH <= 0) return;
      Vector2 p{e.tfinger.x * float(drawableW), (1.0f - e.tfinger.y) * float(drawableH)};
      int64_t key = int64_t(e.tfinger.touchId) * 1000003 + int64_t(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // Each touch takes a new number, so a lifted finger's number is not handed to the next
        // one.
        touchIds[key] = nextTouchId++;
        input.PointerDown(touchIds[key], p);
        return;
      }
      auto it = touchIds.find(key);
      // A move or lift whose press was not recorded has no finger to act on.
      if (it == touchIds.end()) return;
      if (e.type == SDL_FINGERMOTION) {
        input.PointerMove(it->second, p);
      } else {
        input.PointerUp(it->second, p);
        touchIds.erase(it);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives a single press.
      if (e.key.repeat) return;
      Key key;
      if (KeyOf(e.key.keysym.sym, key)) input.KeyEvent(key, e.type == SDL_KEYDOWN);
      return;
    }
    default: return;
  }
}

}  // namespace engine
