// Pointer and key commands of the headless script language: tap X Y,
// drag X1 Y1 X2 Y2 SECONDS, pinch X Y FACTOR SECONDS, back. Coordinates are screen
// pixels from the top-left corner, as in a screenshot. Finger 0 also drives mouse
// button 0, as a phone reports a first finger to code that reads the mouse.
#pragma once

namespace engine {

void RegisterInputScriptCommands();

}  // namespace engine
