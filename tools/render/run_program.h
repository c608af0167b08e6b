// Starting the tools' peers (rsvg-convert, numbrush-render) without a shell.
#pragma once

#include <string>
#include <vector>

namespace render_tools {

// Runs argv[0] (looked up in PATH) with the arguments and waits; returns its exit
// code, or -1 when it cannot run or did not exit normally.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace render_tools
