#pragma once

// Registers the popup templates ("PopUp/CanvasPopup", "PopUp/ActionButton",
// "PopUp/caution") and the caution picture.
class PopupPrefabs {
 public:
  static void Register();
};
