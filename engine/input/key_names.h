// Key names as scripts write them ("Tab", "Enter", "PageDown", "5", "ctrl+shift"), so a
// script sends the same keys and modifiers that the window turns SDL events into.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input.h"

namespace engine {

class KeyNames {
 public:
  // The key of a name (case-insensitive; "Return" and "Enter", "Esc", "PgUp", "+", "-",
  // digits "0" to "9"), or none.
  static std::optional<Key> KeyOf(std::string_view name);
  // The canonical name of a key ("Tab", "PageDown", "5").
  static std::string NameOf(Key key);
  // Modifier bits of "shift", "ctrl", "alt" joined by '+' or ','; none for an unknown word.
  static std::optional<int> ModifiersOf(std::string_view names);
};

}  // namespace engine
