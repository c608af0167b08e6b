// The game window: real clock, SDL events into the input system, the scene drawn by
// the renderer every frame. A --script runs in the window as well (demos).
#include <filesystem>
#include <memory>
#include <optional>

#include "app/GameBoot.h"
#include "engine/core/application.h"
#include "engine/core/application_events.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input_system.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/window/window.h"
#include "shell/game_session.h"
#include "shell/run_modes.h"

namespace shell {

int RunWindow(const CommandLine& options) {
  std::optional<std::string> script;
  if (!options.scriptPath.empty()) {
    script = GameSession::ReadScript(options.scriptPath);
    if (!script) return 2;
  }

  engine::WindowOptions windowOptions;
  windowOptions.width = static_cast<int>(engine::Settings::GetInt("screen.width", 540));
  windowOptions.height = static_cast<int>(engine::Settings::GetInt("screen.height", 960));
  windowOptions.fullscreen = engine::Settings::GetBool("window.fullscreen", false);
  // The hicolor icon beside the assets: share/icons in an installed game and in the build tree.
  // (Lexically: the build tree's share/numbrush is a link into the checkout.)
  windowOptions.iconPath = (std::filesystem::path(engine::Application::AssetsPath()).parent_path() /
                            "icons/hicolor/64x64/apps" / (engine::Application::DesktopId() + ".png"))
                               .string();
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
  GameSession::Boot(options, false);
  if (script) GameSession::AttachScript(*script, options.scriptPath);

  while (!engine.QuitRequested()) {
    if (!window->PumpEvents()) engine.RequestQuit(0);
    engine.Step();
  }
  engine::ApplicationEvents::Quit();
  GameBoot::Stop();
  return engine.ExitCode();
}

}  // namespace shell
