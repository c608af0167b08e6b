#include "app/GameBoot.h"

#include "app/automation/BackupCommands.h"
#include "app/ui-kit/UIFactory.h"

#include "app/automation/CatalogueCommands.h"
#include "app/automation/ColoringCommands.h"
#include "app/automation/FinishingCommands.h"
#include "app/automation/KeyCommands.h"
#include "app/automation/ImportCommands.h"
#include "app/automation/PlayCommands.h"
#include "app/automation/MemoryCommands.h"
#include "app/automation/PreviewCommands.h"
#include "app/automation/SceneFlowCommands.h"
#include "app/automation/ScreenCommands.h"
#include "app/automation/ServicesCommands.h"
#include "app/UIPrefabs.h"
#include "app/persistence/AccessibilityPrefs.h"
#include "app/import/views/ImportFlow.h"
#include "app/persistence/DataFolders.h"
#include "app/common/singleton/SceneMadeSingletons.h"
#include "app/scene-flow/views/AppScene.h"
#include "app/scene-flow/views/SplashScene.h"
#include "engine/core/application.h"
#include "engine/device/desktop_share_sheet.h"
#include "engine/device/device.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/ui_script_commands.h"

void GameBoot::Start(const Options& options) {
  // From here on the scene builders make the managers; a manager asked for before its
  // scene made it is a bug, not a reason to make an empty one.
  SceneMadeSingletons::Require(true);
  ColoringCommands::Register();
  PlayCommands::Register();
  FinishingCommands::Register();
  CatalogueCommands::Register();
  SceneFlowCommands::Register();
  ScreenCommands::Register();
  PreviewCommands::Register();
  MemoryCommands::Register();
  ServicesCommands::Register();
  BackupCommands::Register();
  KeyCommands::Register();
  ImportCommands::Register();
  UIPrefabs::Register();
  engine::ui::RegisterUIScriptCommands();
  // The interface's size: the player's choice, the setting, or (in the window) the desktop's.
  AccessibilityPrefs::desktopAllowed = !options.headless;
  AccessibilityPrefs::ApplyInterfaceScale();
  // Saves killed before their rename left temporary files; nothing is saved yet.
  engine::AtomicFile::RemoveLeftovers(engine::Application::DataPath());
  // An older data folder held the downloads and previews too: they go to the cache once.
  DataFolders::MoveToCache(engine::Application::DataPath(), engine::Application::CachePath());
  if (engine::Application::CachePath() != engine::Application::DataPath())
    engine::AtomicFile::RemoveLeftovers(engine::Application::CachePath());
  // The desktop's share sheet and photo gallery stand in for the device's.
  engine::Device::SetShareSheet(UIFactory::StyledDesktopShareSheet());
  AppScene::Register();
  SplashScene::Register();
  // The splash: its gallery manager loads the player record and sends the start-up
  // queries; the start-up loading then moves on to the main part by itself.
  SplashScene::Load();
  ImportFlow::Install(options.importPath, options.headless);
  if (options.openLatest >= 0) CatalogueCommands::OpenLatestAtStart(options.openLatest, options.openPath);
  else if (!options.openPath.empty()) ColoringCommands::OpenAtStart(options.openPath);
}

void GameBoot::Stop() { SceneMadeSingletons::Require(false); }
