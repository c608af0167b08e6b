// The script command "clock LABEL": logs how long the process has run (wall clock since
// it was started, CPU of all its threads, the driver's included, and of the main thread)
// with the frame counts, so a script in the window can measure start-up and frames.
#pragma once

namespace engine {

void RegisterTimingScriptCommands();

}  // namespace engine
