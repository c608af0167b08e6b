#include "app/GameBoot.h"

#include "app/Automation/CatalogueCommands.h"
#include "app/Automation/ColoringCommands.h"
#include "app/Automation/FinishingCommands.h"
#include "app/Automation/PlayCommands.h"
#include "app/Models/PlayerData.h"
#include "app/Prefabs/UIPrefabs.h"
#include "app/Scenes/ColoringScene.h"
#include "app/Scenes/NetworkObjects.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/device/desktop_share_sheet.h"
#include "engine/device/device.h"
#include "engine/ui/ui_script_commands.h"

void GameBoot::Start(const Options& options) {
  ColoringScene::Register();
  ColoringCommands::Register();
  PlayCommands::Register();
  FinishingCommands::Register();
  CatalogueCommands::Register();
  UIPrefabs::Register();
  engine::ui::RegisterUIScriptCommands();
  // The desktop's share sheet and photo gallery stand in for the device's.
  engine::Device::SetShareSheet(std::make_shared<engine::DesktopShareSheet>());
  engine::SceneManager::Register("Splash", [](engine::Scene&) {});
  engine::Engine::Instance().Scenes().LoadSceneImmediate("Splash");
  // The start-up load of the player record (it counts the session), as the gallery's
  // start-up does.
  PlayerData::LoadPlayerData();
  NetworkObjects::Create();
  if (options.openLatest >= 0) CatalogueCommands::OpenLatestAtStart(options.openLatest, options.openPath);
  else if (!options.openPath.empty()) ColoringCommands::OpenAtStart(options.openPath);
}

void GameBoot::Stop() {}
