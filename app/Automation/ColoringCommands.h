#pragma once

#include <string>

#include "app/Managers/GalleryManager.h"

// Headless script commands of the coloring part:
//   open PATH [basic|freestyle|daily|story]  opens a local artwork file as the current
//       artwork in that mode (basic by default), as if it had been downloaded: the text
//       is stored in the data folder under the file's name, which becomes its filename;
//       waits until the shapes are loaded (fails when the load fails).
//   dump-tables FILE  writes the coloring tables as one JSON object.
class ColoringCommands {
 public:
  static void Register();
  // What `open` does before it waits: stores the file's text in the data folder, makes
  // it the gallery's current artwork in mode and switches the coloring part on (again).
  // Returns an error text, empty on success.
  static std::string StartOpen(const std::string& path, eState mode);
  // The start-up form of StartOpen (the --open option): the artwork in the numbered
  // mode, or one error line when it cannot be opened. Returns whether it started.
  static bool OpenAtStart(const std::string& path);
  // Switches the coloring part off and on again (building it the first time), so that
  // it opens the gallery's current artwork.
  static void RestartColoringPart();
  // The JSON text that dump-tables writes (tests read it directly).
  static std::string TablesJson();
};
