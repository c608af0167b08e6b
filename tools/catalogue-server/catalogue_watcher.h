// Watches a catalogue folder with inotify and calls back once the folder has been quiet
// for a moment after a change, so that a catalogue written in several steps is read
// once, whole.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace catalogue {

class CatalogueWatcher {
 public:
  // Null with error filled when the folder cannot be watched.
  static std::unique_ptr<CatalogueWatcher> Start(const std::string& folder, std::function<void()> changed,
                                                 std::string& error, double quietSeconds = 0.3);
  ~CatalogueWatcher();
  CatalogueWatcher(const CatalogueWatcher&) = delete;
  CatalogueWatcher& operator=(const CatalogueWatcher&) = delete;

 private:
  CatalogueWatcher() = default;
  void Run();

  int fd = -1;
  std::function<void()> changed;
  double quietSeconds = 0.3;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace catalogue
