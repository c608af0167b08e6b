#pragma once

// The settings panel's template "Prefabs/UI/Screens/SettingsScreens": a title with a back
// button, the phone layout (one column) and the tablet layout (two columns) with the same
// buttons, and the privacy policy panel.
class SettingsPrefabs {
 public:
  static void Register();
};
