// The back key (Escape, the device's back button) as the input module reports it. A
// report made during a frame counts for that frame; one made between frames counts
// for the next frame.
#pragma once

namespace engine::ui {

class BackKey {
 public:
  static void Report();
  // Whether the key went down in the current frame.
  static bool WentDown();
};

}  // namespace engine::ui
