#pragma once

// Registers every interface template and picture of the shell (popups, toast,
// transition). The game calls it once at start.
class UIPrefabs {
 public:
  static void Register();
};
