#include "engine/device/desktop_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool DesktopUrlOpener::Open(std::string_view url) {
  std::string argument(url);
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
    Log::Error("[Device] Cannot start xdg-open");
    return false;
  }
  // Reap the child in the background so the game does not wait for the browser.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

}  // namespace engine
