#pragma once

#include "engine/core/event.h"

// The player's accessibility choices, kept in the preference store (all off by default):
//   "ColourAid"       1: each palette number and the shapes of the selected one carry a
//                     pattern of their own besides the number
//   "LargerNumbers"   1: number labels on the picture show at least kLargeLabelPixels tall
//   "InterfaceScale"  percent of the interface's size; 0 (the default) follows the setting
//                     "ui.scale", else the desktop (GDK_SCALE, Xft.dpi) in the window
class AccessibilityPrefs {
 public:
  static constexpr const char* kColourAid = "ColourAid";
  static constexpr const char* kLargerNumbers = "LargerNumbers";
  static constexpr const char* kInterfaceScale = "InterfaceScale";
  static constexpr float kLargeLabelPixels = 16.0f;  // at an interface scale of 1
  // The choices the settings switch steps through; 0 is "from the desktop".
  static constexpr int kScaleSteps[] = {0, 100, 125, 150, 200};

  // Raised after any of the three changes (the views that show them follow at once).
  static inline engine::Event<> OnChanged;

  static bool ColourAid();
  static void SetColourAid(bool on);
  static bool LargerNumbers();
  static void SetLargerNumbers(bool on);
  // The stored percent (0, or 50 to 300; anything else reads as 0).
  static int InterfaceScalePercent();
  // Steps to the next choice of kScaleSteps; gives the new percent.
  static int NextInterfaceScale();
  // The scale in use: the stored percent, else "ui.scale", else desktop (when allowed).
  static float InterfaceScale(bool useDesktop);
  // Applies InterfaceScale to the interface (the canvases); the boot and the switch call it.
  static void ApplyInterfaceScale();
  // Whether the desktop is asked (the window; headless runs stay at their settings).
  static inline bool desktopAllowed = false;
};
