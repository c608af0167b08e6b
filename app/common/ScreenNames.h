#pragma once

// Names of the fixed screens: the names of their templates and of the created objects.
class ScreenNames {
 public:
  static constexpr const char* START_SCREEN = "StartScreen";
  static constexpr const char* GALLERY_SCREEN = "GalleryScreen";
  static constexpr const char* COLORING_SCREEN = "ColoringScreen";
  static constexpr const char* RESET_SCREEN = "ResetScreen";
  static constexpr const char* DRAWER_SCREEN = "DrawerScreen";
  static constexpr const char* SETTINGS_SCREEN = "SettingsScreens";
};
