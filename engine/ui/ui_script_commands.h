// The headless script command "press NAME": presses and releases the button (or any
// element that takes clicks) of the active object with that name, wherever it is on
// the screen.
#pragma once

namespace engine::ui {

void RegisterUIScriptCommands();

}  // namespace engine::ui
