// The game window: real clock, SDL events into the input system, the scene drawn by
// the renderer every frame. A --script runs in the window as well (demos).
#include <fstream>
#include <memory>
#include <sstream>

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
#include "engine/render/gl_context.h"
#include "engine/render/render_script_commands.h"
#include "engine/render/render_system.h"
#include "engine/window/window.h"
#include "shell/run_modes.h"

namespace shell {

int RunWindow(const CommandLine& options) {
  std::string scriptText;
  if (!options.scriptPath.empty()) {
    std::ifstream in(options.scriptPath);
    if (!in) {
      engine::Log::Error("[Shell] Cannot read script " + options.scriptPath);
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    scriptText = text.str();
  }

  engine::WindowOptions windowOptions;
  windowOptions.width = static_cast<int>(engine::Settings::GetInt("screen.width", 540));
  windowOptions.height = static_cast<int>(engine::Settings::GetInt("screen.height", 960));
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, error);
  if (!window) {
    engine::Log::Error("[Shell] Cannot open the game window (" + error + "); use --headless --script FILE");
    return 1;
  }

  engine::RealClock clock;
  engine::Engine engine(clock);
  engine::InputSystem input;
  // Declared after the window: destroyed first, while the window's context exists.
  engine::RenderSystem render(window->TakeContext());
  engine::ScriptCommands::RegisterBuiltins();
  engine::RegisterInputScriptCommands();
  engine::RegisterRenderScriptCommands();
  GameBoot::Options boot;
  boot.headless = false;
  boot.openPath = options.open;
  boot.openLatest = options.openLatest;
  GameBoot::Start(boot);

  if (!scriptText.empty()) {
    engine::GameObject* runnerObject = engine::GameObject::Create("ScriptRunner");
    engine.Scenes().DontDestroyOnLoad(runnerObject);
    runnerObject->AddComponent<engine::ScriptRunner>()->SetScript(scriptText, options.scriptPath);
  }

  while (!engine.QuitRequested()) {
    if (!window->PumpEvents()) engine.RequestQuit(0);
    engine.Step();
  }
  GameBoot::Stop();
  return engine.ExitCode();
}

}  // namespace shell
