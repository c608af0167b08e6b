#include "app/GameBoot.h"

#include "app/Automation/CatalogueCommands.h"
#include "app/Automation/ColoringCommands.h"
#include "app/Automation/FinishingCommands.h"
#include "app/Automation/PlayCommands.h"
#include "app/Automation/PreviewCommands.h"
#include "app/Automation/SceneFlowCommands.h"
#include "app/Automation/ScreenCommands.h"
#include "app/Automation/ServicesCommands.h"
#include "app/Prefabs/UIPrefabs.h"
#include "app/Scenes/AppScene.h"
#include "app/Scenes/SplashScene.h"
#include "engine/core/application.h"
#include "engine/device/desktop_share_sheet.h"
#include "engine/device/device.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/ui_script_commands.h"

void GameBoot::Start(const Options& options) {
  ColoringCommands::Register();
  PlayCommands::Register();
  FinishingCommands::Register();
  CatalogueCommands::Register();
  SceneFlowCommands::Register();
  ScreenCommands::Register();
  PreviewCommands::Register();
  ServicesCommands::Register();
  UIPrefabs::Register();
  engine::ui::RegisterUIScriptCommands();
  // Saves killed before their rename left temporary files; nothing is saved yet.
  engine::AtomicFile::RemoveLeftovers(engine::Application::DataPath());
  // The desktop's share sheet and photo gallery stand in for the device's.
  engine::Device::SetShareSheet(std::make_shared<engine::DesktopShareSheet>());
  AppScene::Register();
  SplashScene::Register();
  // The splash: its gallery manager loads the player record and sends the start-up
  // queries; the start-up loading then moves on to the main part by itself.
  SplashScene::Load();
  if (options.openLatest >= 0) CatalogueCommands::OpenLatestAtStart(options.openLatest, options.openPath);
  else if (!options.openPath.empty()) ColoringCommands::OpenAtStart(options.openPath);
}

void GameBoot::Stop() {}
