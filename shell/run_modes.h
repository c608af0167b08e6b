#pragma once

#include "shell/command_line.h"

namespace shell {

// Runs the game without a display, driven by the script; returns the exit code.
int RunHeadless(const CommandLine& options);
// Opens the game window; returns the exit code.
int RunWindow(const CommandLine& options);

}  // namespace shell
