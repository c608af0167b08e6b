/*
 * Keeps one notifier for the whole process, created on first use, and forwards to it.
 */
#include "engine/services/notifications.h"

#include "engine/services/desktop_notifier.h"

namespace engine {
namespace {
std::shared_ptr<Notifier>& Slot() {
  static std::shared_ptr<Notifier> notifier = std::make_shared<DesktopNotifier>();
  return notifier;
}
}  // namespace

bool Notifications::Show(const std::string& title, const std::string& body) { return Slot()->Show(title, body); }

void Notifications::SetNotifier(std::shared_ptr<Notifier> notifier) {
  // Null is replaced before it is stored, so Show can call through the slot without a check.
  Slot() = notifier ? std::move(notifier) : std::make_shared<DesktopNotifier>();
}

}  // namespace engine
