// Shows a notification outside the game's window. Notifications::Show uses the installed
// one (libnotify on the desktop); tests install a recording one.
#pragma once

#include <string>

namespace engine {

class Notifier {
 public:
  virtual ~Notifier() = default;
  // True when the system took the notification.
  virtual bool Show(const std::string& title, const std::string& body) = 0;
};

}  // namespace engine
