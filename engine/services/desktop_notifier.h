// Desktop notifications through libnotify (the session's notification service over
// D-Bus). Without such a service the first failure is logged once and later ones quietly.
#pragma once

#include "engine/services/notifier.h"

namespace engine {

class DesktopNotifier : public Notifier {
 public:
  ~DesktopNotifier() override;
  bool Show(const std::string& title, const std::string& body) override;

 private:
  bool initialised = false;
  bool warned = false;
};

}  // namespace engine
