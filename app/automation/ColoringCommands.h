#pragma once

#include <string>

#include "app/gallery/GalleryManager.h"
#include "engine/core/task.h"

// Headless script commands of the coloring part:
//   open PATH [basic|freestyle|daily|story]  opens a local artwork file as the current
//       artwork in that mode (basic by default), as if it had been downloaded: the text
//       is stored in the data folder under the file's name, which becomes its filename;
//       waits until the shapes are loaded (fails when the load fails).
//   dump-tables FILE  writes the coloring tables as one JSON object.
class ColoringCommands {
 public:
  static void Register();
  // The mode words of the script commands: basic, freestyle, daily, story.
  static bool ParseMode(const std::string& word, eState& out);
  // What `open` does before it waits: stores the file's text in the data folder and
  // opens it in mode through the gallery's SetSVGString (the fade to the coloring part,
  // which opens it). Returns an error text, empty on success.
  static std::string StartOpen(const std::string& path, eState mode);
  // The start-up form of StartOpen (the --open option): the artwork in the numbered
  // mode, or one error line when it cannot be opened. Returns whether it started.
  static bool OpenAtStart(const std::string& path);
  // Waits for the switch to the coloring part to end (no fade, no pending scene load),
  // then for the open artwork's load to end: an error text, empty when it is ready.
  static engine::Task WaitForLoad(std::string filename, std::string* error, float limitSeconds = 60.0f);
  // The JSON text that dump-tables writes (tests read it directly).
  static std::string TablesJson();
};
