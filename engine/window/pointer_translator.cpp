/*
 * Turns SDL events into InputSystem calls, keeping the state a gesture needs between events. A
 * left press sets either pinching or mouseFinger, and the release follows that flag, so letting go
 * of Ctrl midway does not change the gesture. The drag pinch and the wheel pinch share fingers 1
 * and 2, the centre and the half span, so only one may run at a time. Mouse positions depend on
 * SetScale having been called with the current sizes; touch positions are worked out from the
 * window itself. Touch ids start at 100, clear of the three fingers used here.
 */
#include "engine/window/pointer_translator.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/input_system.h"

namespace engine {
namespace {

constexpr int kMouseFinger = 0;
constexpr int kPinchA = 1;
constexpr int kPinchB = 2;

// Returns false and leaves out untouched for a key with no mapping.
bool KeyOf(SDL_Keycode code, Key& out) {
  // Relies on the digits being consecutive in both enums: SDLK_3 is 3 past SDLK_0, giving Digit0 +
  // 3.
  if (code >= SDLK_0 && code <= SDLK_9) {
    out = static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    return true;
  }
  // SDL places keypad 0 after keypad 9, so it cannot join this range and has its own case below.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
    out = static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDLK_KP_1));
    return true;
  }
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = Key::Escape; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Return; return true;
    case SDLK_z: out = Key::Z; return true;
    case SDLK_y: out = Key::Y; return true;
    case SDLK_h: out = Key::H; return true;
    case SDLK_LCTRL: out = Key::LeftControl; return true;
    case SDLK_TAB: out = Key::Tab; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    case SDLK_PAGEUP: out = Key::PageUp; return true;
    case SDLK_PAGEDOWN: out = Key::PageDown; return true;
    case SDLK_HOME: out = Key::Home; return true;
    case SDLK_END: out = Key::End; return true;
    case SDLK_KP_0: out = Key::Digit0; return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the plus key of most layouts, unshifted
    case SDLK_KP_PLUS: out = Key::Plus; return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: out = Key::Minus; return true;
    default: return false;
  }
}

int ModifiersOf(Uint16 mod) {
  return ((mod & KMOD_SHIFT) ? kModShift : 0) | ((mod & KMOD_CTRL) ? kModControl : 0) |
         ((mod & KMOD_ALT) ? kModAlt : 0);
}

}  // namespace

void PointerTranslator::SetScale(float sx, float sy, int drawableHeight) {
  scaleX = sx;
  scaleY = sy;
  height = drawableHeight;
}

// Scales, then flips y. At scale 2 and height 1920, the window point (100, 50) becomes (200,
// 1820).
Vector2 PointerTranslator::ToPixels(float x, float y) const {
  return {x * scaleX, static_cast<float>(height) - y * scaleY};
}

void PointerTranslator::PinchTo(InputSystem& input, float halfSpan) {
  // The floor keeps the two fingers from meeting or crossing: a drag 200 pixels down asks for 60 -
  // 100 = -40 and gets 4. The value is stored for ReleasePinch.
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
      // The finger events already report this touch; handling its mouse copy would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = ToPixels(float(e.button.x), float(e.button.y));
      // Middle and side buttons all count as 2.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      input.MouseMove(p);
      input.MouseButton(button, down);
      // Other buttons are reported as mouse buttons only and never become fingers.
      if (button != 0) return;
      if (down && (SDL_GetModState() & KMOD_CTRL)) {
        pinching = true;
        pinchCentre = p;
        pinchStartY = p.y;
        // The span starts afresh with each drag; moving 80 pixels up from here makes it 60 + 40 =
        // 100.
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
      // A wheel turn during a ctrl drag would take over the fingers and centre already in use, so
      // it is dropped, as is a purely sideways turn.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || pinching || e.wheel.y == 0) return;
      // A flipped wheel (natural scrolling) reports the opposite sign.
      float notches = float(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      Vector2 at = ToPixels(float(e.wheel.mouseX), float(e.wheel.mouseY));
      input.MouseMove(at);
      // Over a scroll view of the interface the wheel scrolls it; elsewhere, and with
      // Ctrl held anywhere, it zooms.
      bool overScrollView = Input::IsScrollViewAt(at);
      bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
      // Over a scroll view, Ctrl chooses between zooming and scrolling. Elsewhere the scroll is
      // reported and the pinch follows as well.
      if (!(ctrl && overScrollView)) input.Scroll({float(e.wheel.x), notches});
      if (overScrollView && !ctrl) return;
      // One short pinch per event about the cursor: down, spread (wheel up) or close, up.
      pinchCentre = at;
      input.PointerDown(kPinchA, pinchCentre - Vector2(kPinchHalfSpan, 0));
      input.PointerDown(kPinchB, pinchCentre + Vector2(kPinchHalfSpan, 0));
      // One notch up spreads the half span from 60 to 80; three notches down ask for 0 and stop at
      // the floor of 4.
      PinchTo(input, kPinchHalfSpan + kWheelStep * 0.5f * notches);
      ReleasePinch(input);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int drawableW = 0, drawableH = 0;
      if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
      // Without a window or a drawable size the position cannot be worked out, so the event is
      // dropped.
      if (drawableW <= 0 || drawableH <= 0) return;
      // SDL gives touch positions as fractions of the window from the top left, hence the product
      // with the drawable size and the flipped y.
      Vector2 p{e.tfinger.x * float(drawableW), (1.0f - e.tfinger.y) * float(drawableH)};
      // Finger ids are combined with the device's id, to tell apart fingers on different touch
      // devices.
      int64_t key = int64_t(e.tfinger.touchId) * 1000003 + int64_t(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // Every press takes a new number, even when SDL reuses its finger id.
        touchIds[key] = nextTouchId++;
        input.PointerDown(touchIds[key], p);
        return;
      }
      auto it = touchIds.find(key);
      // A move or lift with no recorded press is ignored.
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
      Key key;
      // key has no value until KeyOf returns true, so unmapped keys must stop here.
      if (KeyOf(e.key.keysym.sym, key))
        input.KeyEvent(key, e.type == SDL_KEYDOWN, ModifiersOf(e.key.keysym.mod), e.key.repeat != 0);
      return;
    }
    default: return;
  }
}

}  // namespace engine
