// Marks an element that takes presses without being a widget (a palette swatch, an
// artwork cell drawn by its own component) as a stop of keyboard focus. Widgets
// (Button, Toggle, any Selectable) are stops already while they are interactable.
#pragma once

#include "engine/core/component.h"

namespace engine::ui {

class Focusable : public Component {};

}  // namespace engine::ui
