#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
}

// Headless script commands for the keyboard:
//   key NAME [MODIFIERS]  sends a key as the window does (down, a frame, up): NAME is a
//                         key name (Tab, Enter, Space, Escape, Left, Right, Up, Down,
//                         PageUp, PageDown, Home, End, Plus, Minus, H, Z, Y, 0-9),
//                         MODIFIERS "shift", "ctrl", "alt" joined by '+' ("ctrl+shift")
// and the keyboard focus for dump-screen.
class KeyCommands {
 public:
  static void Register();
  // Whether object is the element that has the keyboard focus.
  static bool IsFocused(const engine::GameObject& object);
  // The focus for dump-screen: {"focused": path or null, "ring": bool, "order": [paths]}.
  static nlohmann::json FocusJson();
};
