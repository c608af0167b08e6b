#include <chrono>
#include <memory>
#include <thread>

#include "app/GameBoot.h"
#include "engine/core/application_events.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/input/input_system.h"
#include "engine/net/web_request.h"
#include "engine/render/render_system.h"
#include "shell/game_session.h"
#include "shell/run_modes.h"

namespace shell {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}

int RunHeadless(const CommandLine& options) {
  std::optional<std::string> script = GameSession::ReadScript(options.scriptPath);
  if (!script) return 2;

  // Frames advance a manual clock by a fixed step, so every run of a script is the same.
  engine::ManualClock clock;
  engine::Engine engine(clock);
  engine::InputSystem input;
  // Without GL the script still runs; "screenshot" then fails with a clear line.
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateHeadless();
  // Nobody sees headless frames: draw the screen only when a screenshot asks for it.
  if (render) render->SetScreenOnDemand(!engine::Settings::GetBool("render.everyFrame", false));
  GameSession::Boot(options, true);
  GameSession::AttachScript(*script, options.scriptPath);

  while (!engine.QuitRequested()) {
    clock.Advance(kFrameSeconds);
    engine.Step();
    // Frames run as fast as they can, but a download takes real time: while one is
    // under way, a frame lasts at least its own length, so time-outs mean real seconds.
    if (engine::WebRequest::InFlightCount() > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
  }
  engine::ApplicationEvents::Quit();
  GameBoot::Stop();
  return engine.ExitCode();
}

}  // namespace shell
