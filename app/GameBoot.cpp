#include "app/GameBoot.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"

void GameBoot::Start(const Options&) {
  engine::SceneManager::Register("Splash", [](engine::Scene&) {});
  engine::Engine::Instance().Scenes().LoadSceneImmediate("Splash");
}

void GameBoot::Stop() {}
