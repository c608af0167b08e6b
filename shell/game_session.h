#pragma once

#include <optional>
#include <string>

#include "shell/command_line.h"

namespace shell {

// What both runners do around their own frame loop: read the script, register the
// engine's script commands, boot the game, and attach the script runner.
class GameSession {
 public:
  // The script's text; nullopt (with a log line) when it cannot be read.
  static std::optional<std::string> ReadScript(const std::string& path);
  // Registers the commands of the engine modules, then starts the game.
  static void Boot(const CommandLine& options, bool headless);
  // Runs the script on an object that survives scene loads; the engine quits when it ends.
  static void AttachScript(const std::string& text, const std::string& name);
};

}  // namespace shell
