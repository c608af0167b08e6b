#pragma once

// Registers the shell's interface templates: the save notification toast
// ("Prefabs/UI/Notification") and the fade transition ("Prefabs/UI/Transition").
class ShellPrefabs {
 public:
  static void Register();
};
