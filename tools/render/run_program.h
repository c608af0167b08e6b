// Starting the tools' peers (rsvg-convert, numbrush-render) without a shell.
#pragma once

#include <string>
#include <vector>

namespace render_tools {

// Runs argv[0] (looked up in PATH) with the arguments and waits; returns its exit
// code, or -1 when it cannot run or did not exit normally.
int RunProgram(const std::vector<std::string>& argv);
// The same with NAME=VALUE entries added to the environment and standard error
// written to errorFile (when not empty).
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
               const std::string& errorFile);

}  // namespace render_tools
