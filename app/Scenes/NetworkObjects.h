#pragma once

// The persistent object of the catalogue client: the request service and ServerApi,
// linked to the gallery manager (which downloads artworks through them).
class NetworkObjects {
 public:
  // Creates the object once per engine; later calls do nothing.
  static void Create();
};
