// The headless script command "screenshot FILE": writes what the screen showed at the
// end of the last frame as a PNG (FILE relative to the working folder; missing folders
// are created). Needs a RenderSystem.
#pragma once

namespace engine {

void RegisterRenderScriptCommands();

}  // namespace engine
