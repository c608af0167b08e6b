// The installed notifier (the desktop one by default). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/services/notifier.h"

namespace engine {

class Notifications {
 public:
  static bool Show(const std::string& title, const std::string& body);
  // Replaces the notifier (null restores the desktop one).
  static void SetNotifier(std::shared_ptr<Notifier> notifier);
};

}  // namespace engine
