/*
 * Opens the portal's file dialog and hands its answer to a callback. Open first asks the session
 * bus whether a portal can answer, then starts an asynchronous request whose callback travels in a
 * heap-allocated Request. Finished receives the reply during a Pump, turns it into a path or an
 * error, and frees the Request. A count of open requests links the steps: Pump does nothing while
 * it is zero, so Pump has to keep being called until Pending reads false.
 */
#include "engine/device/desktop_file_chooser.h"

#include <memory>

#include <gio/gio.h>
#include <libportal/portal.h>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";

struct Request {
  DesktopFileChooser::Done done;
};

// Returned by reference so that Open can fill it on first use; later requests share the same
// portal object.
XdpPortal*& Portal() {
  static XdpPortal* portal = nullptr;
  return portal;
}

int& PendingCount() {
  static int count = 0;
  return count;
}

// Whether the session bus has the portal running or can start it.
bool PortalReachable(std::string& reason) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    reason = std::string("no desktop session bus (") + (error ? error->message : "unknown") + ")";
    if (error) g_error_free(error);
    return false;
  }
  bool found = false;
  // The first call finds a portal that is already running; the second finds one the bus would
  // start on demand. A failed call moves on to the next, and each may block the caller for up to
  // 2000 ms.
  for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
    bool owner = std::string(method) == "NameHasOwner";
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        owner ? g_variant_new("(s)", kPortalName) : nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!answer) continue;
    if (owner) {
      gboolean has = FALSE;
      g_variant_get(answer, "(b)", &has);
      found = has;
    } else {
      GVariantIter* names = nullptr;
      const char* name = nullptr;
      g_variant_get(answer, "(as)", &names);
      while (names && g_variant_iter_next(names, "&s", &name))
        if (std::string(name) == kPortalName) found = true;
      if (names) g_variant_iter_free(names);
    }
    g_variant_unref(answer);
    if (found) break;
  }
  g_object_unref(bus);
  if (!found) reason = "no desktop portal on the session bus";
  return found;
}

// The count drops before the callback runs, so a callback that calls Pending or Open again no
// longer counts this request.
void Finished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Request> request(static_cast<Request*>(data));
  --PendingCount();
  GError* error = nullptr;
  GVariant* answer = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
  std::string path, failure;
  if (!answer) {
    // Cancelling leaves both path and failure empty, which is how Done tells it from an error.
    bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (!cancelled) failure = error ? error->message : "the file chooser failed";
    if (error) g_error_free(error);
  } else {
    const char** uris = nullptr;
    // "^a&s" allocates just the array and borrows the strings from answer, so the array alone is
    // freed, and answer must outlive the use of uris[0].
    if (g_variant_lookup(answer, "uris", "^a&s", &uris) && uris && uris[0]) {
      gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr);
      if (file) path = file;
      else failure = "the chosen file is not a local file";
      g_free(file);
    }
    g_free(uris);
    g_variant_unref(answer);
  }
  if (request->done) request->done(path, failure);
}

}  // namespace

// When this returns false, done is never called.
bool DesktopFileChooser::Open(const std::string& title, const std::vector<Filter>& filters, Done done, std::string& reason) {
  if (!PortalReachable(reason)) return false;
  if (!Portal()) Portal() = xdp_portal_new();
  if (!Portal()) {
    reason = "the desktop portal cannot be reached";
    return false;
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sa(us))"));
  for (const Filter& filter : filters) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const std::string& p : filter.patterns) g_variant_builder_add(&patterns, "(us)", 0u, p.c_str());
    // Adding the inner builder also ends it, so it needs no clearing.
    g_variant_builder_add(&builder, "(sa(us))", filter.name.c_str(), &patterns);
  }
  ++PendingCount();
  xdp_portal_open_file(Portal(), nullptr, title.c_str(), g_variant_builder_end(&builder), nullptr, nullptr,
                       XDP_OPEN_FILE_FLAG_NONE, nullptr, Finished, new Request{std::move(done)});
  return true;
}

void DesktopFileChooser::Pump() {
  // FALSE keeps the iteration from blocking the frame when no event is ready.
  if (PendingCount() > 0) g_main_context_iteration(nullptr, FALSE);
}

bool DesktopFileChooser::Pending() { return PendingCount() > 0; }

}  // namespace engine
