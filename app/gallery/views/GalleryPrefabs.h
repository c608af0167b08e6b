#pragma once

// The main part's screens: "Prefabs/UI/Screens/GalleryScreen" (tabs, the recent, category,
// story and works panels, the rating prompt) and "Prefabs/UI/Screens/DrawerScreen" (the
// category drawer).
class GalleryPrefabs {
 public:
  static constexpr const char* kGalleryScreen = "Prefabs/UI/Screens/GalleryScreen";
  static constexpr const char* kDrawerScreen = "Prefabs/UI/Screens/DrawerScreen";
  // The height of the header and the tab bar above the panels.
  static constexpr float kHeaderHeight = 170;
  static constexpr float kTabsHeight = 130;

  static void Register();
};
