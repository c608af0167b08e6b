/*
 * Registers a script command that runs as a coroutine: it asks for a drawn screen, sleeps until
 * the frame ends, then saves the pixels or fails the call with a reason.
 */
#include "engine/render/render_script_commands.h"

#include "engine/automation/script_commands.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/render/render_system.h"
#include "engine/render/timing_script_commands.h"

namespace engine {
namespace {

// Waits for the end of the frame, so the picture includes this frame's changes.
Task Screenshot(ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  // Must precede the wait: with the screen on demand, Render() skips screen cameras unless a
  // request is pending, and each Render() uses the request up.
  if (RenderSystem* system = RenderSystem::Instance()) system->RequestScreen();
  co_await EndOfFrame();
  // Looked up afresh, since the system may have been destroyed or replaced while the coroutine was
  // suspended.
  RenderSystem* system = RenderSystem::Instance();
  if (!system) {
    call.Fail("screenshot needs the renderer, and none is running");
    co_return;
  }
  std::string error;
  if (!system->SaveScreenshot(call.args[0], error)) {
    call.Fail("screenshot " + call.args[0] + ": " + error);
    co_return;
  }
  Log::Info("[Render] Screenshot written to " + call.args[0]);
}

}  // namespace

void RegisterRenderScriptCommands() {
  ScriptCommands::Register("screenshot", "screenshot FILE", Screenshot);
  RegisterTimingScriptCommands();
}

}  // namespace engine
