#pragma once

// Registers the main part's first screen ("Prefabs/UI/Screens/GalleryScreen"): for
// now the plain list of the latest artworks (LatestListScreen), to be replaced by the
// gallery grid.
class MainPartPrefabs {
 public:
  static void Register();
};
