#include "app/scene-flow/GlobalSceneManager.h"

#include <string>

#include "app/common/PlatformDetect.h"
#include "app/common/SceneNames.h"
#include "app/persistence/PlayerData.h"
#include "app/previews/GalleryPreviews.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"

void GlobalSceneManager::Awake() {
  SingletonPersistent<GlobalSceneManager>::Awake();
  if (IsDuplicate()) return;
  sceneLoaded = engine::Engine::Instance().Scenes().sceneLoaded.Add(
      [this](const std::string& name) { OnSceneLoaded(name); });
}

// The start-up loading of the previews ends with the switch to the main part.
void GlobalSceneManager::OnEnable() {
  if (IsDuplicate()) return;
  savedWorksLoaded = GalleryPreviews::OnSavedWorksLoaded.Add([this] { EndStartupLoading(); });
}

void GlobalSceneManager::OnDisable() { savedWorksLoaded.Reset(); }

void GlobalSceneManager::OnDestroy() { sceneLoaded.Reset(); }

std::string GlobalSceneManager::ActiveScene() const {
  return engine::Engine::Instance().Scenes().ActiveScene().Name();
}

std::string GlobalSceneManager::ActivePart() const {
  engine::GameObject* coloring = Coloring.Get();
  if (coloring && coloring->ActiveSelf()) return SceneNames::COLORING;
  engine::GameObject* main = Main.Get();
  if (main && main->ActiveSelf()) return SceneNames::MAIN;
  return ActiveScene();
}

int GlobalSceneManager::GetItemCountPerRow(const AScreen*) { return PlatformDetect::IsTabletDevice() ? 3 : 2; }

void GlobalSceneManager::OnSceneLoaded(const std::string& name) {
  if (name == SceneNames::SPLASH) return;
  FindParts();
  if (!pendingPart.empty()) {
    // The switch asked for on the splash; it fades in itself.
    std::string part = std::move(pendingPart);
    pendingPart.clear();
    SwitchParts(part);
    return;
  }
  OnFadeIn.Raise();
}

void GlobalSceneManager::FindParts() {
  engine::Scene& scene = engine::Engine::Instance().Scenes().ActiveScene();
  auto find = [&scene](engine::Ref<engine::GameObject>& part, const char* name) {
    if (part) return;
    if (engine::GameObject* root = scene.FindRoot(name)) part = root->GetRef();
  };
  find(Main, SceneNames::MAIN);
  find(Coloring, SceneNames::COLORING);
}

void GlobalSceneManager::LoadScene(const std::string& sceneName) {
  OnLoadScene.Raise(sceneName);
  if (ActiveScene() == SceneNames::SPLASH) {
    // The roots live in the app's engine scene: the switch completes once it is loaded.
    if (engine::SceneManager::IsRegistered(sceneName)) {
      pendingPart = sceneName;
      engine::Engine::Instance().Scenes().LoadScene(sceneName);
      return;
    }
  }
  SwitchParts(sceneName);
}

void GlobalSceneManager::SwitchParts(const std::string& sceneName) {
  FindParts();
  if (sceneName == SceneNames::MAIN) {
    // Without a main part (a bare test scene) the coloring part stays: there would be
    // nothing to show.
    if (engine::GameObject* main = Main.Get()) {
      main->SetActive(true);
      if (engine::GameObject* coloring = Coloring.Get()) coloring->SetActive(false);
    }
    OnFadeIn.Raise();
    OnMainPartShown.Raise();
    PlayerData::SavePlayerData();
  } else if (sceneName == SceneNames::COLORING) {
    OnFadeIn.Raise();
    if (engine::GameObject* main = Main.Get()) main->SetActive(false);
    engine::GameObject* coloring = Coloring.Get();
    if (!coloring) {
      // A scene without the app's parts (a bare test scene): the coloring part is made
      // here from its template, and opens the current artwork as it wakes up.
      if (!engine::Resources::HasTemplate(SceneNames::COLORING_TEMPLATE)) {
        engine::Log::Error(std::string("[GlobalSceneManager] No coloring part to show: the template \"") +
                           SceneNames::COLORING_TEMPLATE + "\" is not registered (register the coloring scene first)");
        return;
      }
      coloring = engine::Resources::Instantiate(SceneNames::COLORING_TEMPLATE);
      if (coloring) Coloring = coloring->GetRef();
      return;
    }
    // Switching to the coloring part while it is shown opens the current artwork anew.
    if (coloring->ActiveSelf()) coloring->SetActive(false);
    coloring->SetActive(true);
  }
}

void GlobalSceneManager::EndStartupLoading() {
  if (ActiveScene() != SceneNames::SPLASH || !pendingPart.empty()) return;
  OnEndStartupLoading.Raise();
}
