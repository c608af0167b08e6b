#pragma once

class GalleryManager;

// The persistent object of the catalogue client: the request service and ServerApi,
// linked to the gallery manager (which downloads artworks through them).
class NetworkObjects {
 public:
  // Creates the object once per engine and links it to gallery (the registered
  // manager when null); later calls do nothing.
  static void Create(GalleryManager* gallery = nullptr);
};
