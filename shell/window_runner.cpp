#include "engine/core/log.h"
#include "shell/run_modes.h"

namespace shell {

int RunWindow(const CommandLine&) {
  engine::Log::Error("[Shell] The game window is not available in this build yet; use --headless --script FILE");
  return 1;
}

}  // namespace shell
