/*
 * Passes notifications to libnotify, which is initialised by the first Show and shut down by the
 * destructor if that succeeded.
 */
#include "engine/services/desktop_notifier.h"

#include <libnotify/notify.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

DesktopNotifier::~DesktopNotifier() {
  if (initialised) notify_uninit();
}

bool DesktopNotifier::Show(const std::string& title, const std::string& body) {
  // A failed initialisation leaves the flag false, so the next Show tries again.
  if (!initialised) initialised = notify_init(Application::ProductName().c_str());
  GError* error = nullptr;
  bool shown = false;
  if (initialised) {
    NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    shown = notify_notification_show(notification, &error);
    // The new notification belongs to the caller, so its reference is released whether or not it
    // was shown.
    g_object_unref(G_OBJECT(notification));
  }
  if (!shown && !warned) {
    warned = true;
    Log::Warning(std::string("[Services] Desktop notifications are unavailable (") +
                 (error && error->message ? error->message : "no notification service") + ")");
  }
  if (error) g_error_free(error);
  return shown;
}

}  // namespace engine
