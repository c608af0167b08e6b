// The size of what the game draws on: the window's drawable area, or the headless
// screen (settings "screen.width" / "screen.height", 1080 x 1920 headless by default;
// "screen.dpi", 96 by default). Screen pixel coordinates start at the bottom-left
// corner with y pointing up, as touches and mouse positions are reported.
#pragma once

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  // Set by the window on resize, and by tests; overrides the settings.
  static void SetSize(int width, int height);
  // Forgets SetSize so the settings are read again (tests).
  static void Reset();
};

}  // namespace engine
