#include "app/GameBoot.h"

#include "app/Automation/CatalogueCommands.h"
#include "app/Automation/ColoringCommands.h"
#include "app/Automation/PlayCommands.h"
#include "app/Models/PlayerData.h"
#include "app/Prefabs/UIPrefabs.h"
#include "app/Scenes/ColoringScene.h"
#include "app/Scenes/NetworkObjects.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/ui_script_commands.h"

void GameBoot::Start(const Options& options) {
  ColoringScene::Register();
  ColoringCommands::Register();
  PlayCommands::Register();
  CatalogueCommands::Register();
  UIPrefabs::Register();
  engine::ui::RegisterUIScriptCommands();
  engine::SceneManager::Register("Splash", [](engine::Scene&) {});
  engine::Engine::Instance().Scenes().LoadSceneImmediate("Splash");
  // Saves killed before their rename left temporary files; nothing is saved yet.
  engine::AtomicFile::RemoveLeftovers(engine::Application::DataPath());
  // The start-up load of the player record (it counts the session), as the gallery's
  // start-up does.
  PlayerData::LoadPlayerData();
  NetworkObjects::Create();
  if (options.openLatest >= 0) CatalogueCommands::OpenLatestAtStart(options.openLatest, options.openPath);
  else if (!options.openPath.empty()) ColoringCommands::OpenAtStart(options.openPath);
}

void GameBoot::Stop() {}
