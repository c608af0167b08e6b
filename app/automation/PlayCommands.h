#pragma once

// Headless script commands for playing an open artwork:
//   select N   selects the colour shown as number N (colour number N - 1)
//   hint       uses a hint (the camera jumps to an unfilled shape of the colour)
//   undo, redo steps through the freestyle history
//   paint HEX  picks the freestyle colour HEX (RRGGBB), through its swatch when the
//              palette strip has one
// Each waits a frame so that its effects are visible to the next command.
class PlayCommands {
 public:
  static void Register();
};
