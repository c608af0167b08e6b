#pragma once

#include "shell/command_line.h"

namespace shell {

// Runs the game without a display, driven by the script; returns the exit code.
int RunHeadless(const CommandLine& options);
// Opens the game window; returns the exit code.
int RunWindow(const CommandLine& options);
// --export-works / --import-works: the works archive written or merged, without the game;
// prints the outcome and returns the exit code (0 done, 1 refused or failed).
int RunWorksTransfer(const CommandLine& options);

}  // namespace shell
