#pragma once

namespace engine::ui {

// Registers the headless script command "press NAME": presses and releases the
// button (or any element that takes clicks) of the active object with that name,
// without depending on where it is on the screen.
void RegisterUIScriptCommands();

}  // namespace engine::ui
