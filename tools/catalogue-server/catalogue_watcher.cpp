/*
 * Turns bursts of inotify events on a folder into single calls of a callback. Start sets up the
 * descriptor and the watch before it launches the thread, and Run drains events there until a
 * quiet spell follows. The callback runs on that thread, so it must not destroy the watcher: the
 * destructor joins the same thread.
 */
#include "tools/catalogue-server/catalogue_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace catalogue {

std::unique_ptr<CatalogueWatcher> CatalogueWatcher::Start(const std::string& folder, std::function<void()> changed,
                                                          std::string& error, double quietSeconds) {
  std::unique_ptr<CatalogueWatcher> watcher(new CatalogueWatcher());
  watcher->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watcher->fd < 0) {
    error = std::string("cannot watch the catalogue folder: ") + std::strerror(errno);
    return nullptr;
  }
  // A new catalogue.json is usually moved into place; picture folders change with it.
  constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
  if (inotify_add_watch(watcher->fd, folder.c_str(), kMask) < 0) {
    error = "cannot watch " + folder + ": " + std::strerror(errno);
    return nullptr;
  }
  watcher->changed = std::move(changed);
  watcher->quietSeconds = quietSeconds;
  // Launched last, since Run reads fd, changed and quietSeconds without a lock.
  watcher->thread = std::thread([w = watcher.get()] { w->Run(); });
  return watcher;
}

CatalogueWatcher::~CatalogueWatcher() {
  stopping = true;
  if (thread.joinable()) thread.join();
  if (fd >= 0) close(fd);
}

void CatalogueWatcher::Run() {
  bool pending = false;
  const int quietMillis = static_cast<int>(quietSeconds * 1000);
  while (!stopping) {
    pollfd entry{fd, POLLIN, 0};
    // Short waits so that a stop is seen soon; a change waits for a quiet spell.
    int ready = poll(&entry, 1, pending ? quietMillis : 100);
    if (ready > 0) {
      alignas(inotify_event) char buffer[8192];
      // Reads until the non-blocking descriptor is empty; events left behind would make the next
      // poll return at once.
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
      pending = true;
      continue;
    }
    // With 0.3 seconds, events at 0 and 200 ms give one call near 500 ms.
    if (ready == 0 && pending) {
      pending = false;
      changed();
    }
  }
}

}  // namespace catalogue
