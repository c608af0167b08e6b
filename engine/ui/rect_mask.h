// Clips the graphics below it (drawing and touches) to its rectangle on screen.
#pragma once

#include "engine/core/component.h"

namespace engine::ui {

class RectMask : public Component {};

}  // namespace engine::ui
