#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/GameBoot.h"
#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input_script_commands.h"
#include "engine/input/input_system.h"
#include "engine/net/web_request.h"
#include "engine/render/render_script_commands.h"
#include "engine/render/render_system.h"
#include "shell/run_modes.h"

namespace shell {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}

int RunHeadless(const CommandLine& options) {
  std::ifstream in(options.scriptPath);
  if (!in) {
    engine::Log::Error("[Shell] Cannot read script " + options.scriptPath);
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();

  // Frames advance a manual clock by a fixed step, so every run of a script is the same.
  engine::ManualClock clock;
  engine::Engine engine(clock);
  engine::InputSystem input;
  // Without GL the script still runs; "screenshot" then fails with a clear line.
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateHeadless();
  // Nobody sees headless frames: draw the screen only when a screenshot asks for it.
  if (render) render->SetScreenOnDemand(!engine::Settings::GetBool("render.everyFrame", false));
  engine::RegisterRenderScriptCommands();
  engine::ScriptCommands::RegisterBuiltins();
  engine::RegisterInputScriptCommands();
  GameBoot::Options boot;
  boot.headless = true;
  boot.openPath = options.open;
  boot.openLatest = options.openLatest;
  GameBoot::Start(boot);

  engine::GameObject* runnerObject = engine::GameObject::Create("ScriptRunner");
  engine.Scenes().DontDestroyOnLoad(runnerObject);
  auto* runner = runnerObject->AddComponent<engine::ScriptRunner>();
  runner->SetScript(text.str(), options.scriptPath);

  while (!engine.QuitRequested()) {
    clock.Advance(kFrameSeconds);
    engine.Step();
    // Frames run as fast as they can, but a download takes real time: while one is
    // under way, a frame lasts at least its own length, so time-outs mean real seconds.
    if (engine::WebRequest::InFlightCount() > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
  }
  GameBoot::Stop();
  return engine.ExitCode();
}

}  // namespace shell
