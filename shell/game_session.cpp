/*
 * The steps shared by the window and headless runners, called in a fixed order. ReadScript comes
 * first, so that an unreadable script ends the run before an engine is built. Boot needs the
 * runner's engine and input system in place, and AttachScript follows it, once the script commands
 * are registered.
 */
#include "shell/game_session.h"

#include <fstream>
#include <sstream>

#include "app/GameBoot.h"
#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/application_events.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_script_commands.h"
#include "engine/render/render_script_commands.h"

namespace shell {

std::optional<std::string> GameSession::ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    engine::Log::Error("[Shell] Cannot read script " + path);
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file sets the fail bit on text, yet str() still returns an empty string, so an empty
  // script is not mistaken for an unreadable one.
  text << in.rdbuf();
  return text.str();
}

void GameSession::Boot(const CommandLine& options, bool headless) {
  // After the window exists (SDL installs handlers of its own): SIGTERM ends the frame
  // loop, which then raises the application's quit.
  engine::ApplicationEvents::InstallSignalHandlers();
  engine::ScriptCommands::RegisterBuiltins();
  engine::RegisterInputScriptCommands();
  engine::RegisterRenderScriptCommands();
  GameBoot::Options boot;
  boot.headless = headless;
  boot.openPath = options.open;
  boot.importPath = options.importFile;
  boot.openLatest = options.openLatest;
  GameBoot::Start(boot);
}

void GameSession::AttachScript(const std::string& text, const std::string& name) {
  engine::GameObject* runnerObject = engine::GameObject::Create("ScriptRunner");
  engine::Engine::Instance().Scenes().DontDestroyOnLoad(runnerObject);
  runnerObject->AddComponent<engine::ScriptRunner>()->SetScript(text, name);
}

}  // namespace shell
