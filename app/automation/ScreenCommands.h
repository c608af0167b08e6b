#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Headless script commands for the browse screens:
//   dump-screen FILE  writes JSON of the visible interface: the top screen, the active
//                     screens, and for every active button, text, toggle and artwork cell
//                     on screen its object path, rectangle in pixels (top-left origin),
//                     text, and for cells the artwork's filename and the badges shown
//   scroll NAME DY    drags the list view NAME by DY pixels over several frames and
//                     releases it (positive scrolls further down the list, negative
//                     pulls it down from the top)
class ScreenCommands {
 public:
  static void Register();
  // The dump's JSON (also for tests).
  static nlohmann::json DumpScreen();
};
