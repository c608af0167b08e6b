#pragma once

#include <memory>
#include <string>

#include "engine/core/task.h"

// Opening artworks from the catalogue server, until the gallery screens do it:
//   catalogue          sends the start-up catalogue queries and logs what came back
//   open-latest INDEX  opens the INDEX-th artwork of the latest list; its SVG is
//                      downloaded through the request service when not stored yet
// and the --open-latest start option (the first latest artwork, or a bundled file when
// the catalogue cannot be reached).
class CatalogueCommands {
 public:
  static void Register();
  // Starts opening the latest artwork at index at start-up, falling back to the local
  // file fallbackPath (when not empty) if no catalogue answer comes.
  static void OpenLatestAtStart(int index, std::string fallbackPath);
};
