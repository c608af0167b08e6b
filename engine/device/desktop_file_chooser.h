// The desktop's file chooser through the XDG desktop portal (libportal over D-Bus), for
// a player to pick a file of their own. Where no portal can answer (no session bus, or
// no portal service on it) Open says so at once and the caller offers another way. The
// answer arrives through GLib's main context, which Pump runs once per frame while a
// request is open; the callback runs there, on the game's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DesktopFileChooser {
 public:
  // path: the chosen file; empty with an empty error when the player cancelled.
  using Done = std::function<void(const std::string& path, const std::string& error)>;
  struct Filter {
    std::string name;                   // "Pictures and drawings"
    std::vector<std::string> patterns;  // "*.png", "*.svg"
  };
  // False, with why in reason, when no portal answers here.
  static bool Open(const std::string& title, const std::vector<Filter>& filters, Done done, std::string& reason);
  static void Pump();
  static bool Pending();
};

}  // namespace engine
