#include "app/scene-flow/views/SplashScene.h"

#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/services/MyFireBase.h"
#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/NetworkObjects.h"
#include "app/common/SceneNames.h"
#include "app/ui-kit/DesignTokens.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/common/PlatformDetect.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void SplashScene::Load() {
  engine::Engine::Instance().Scenes().LoadSceneImmediate(SceneNames::SPLASH);
  // Once the scene's objects are awake (the gallery manager registered); the manager
  // sends the start-up queries from its first frame.
  NetworkObjects::Create();
}

void SplashScene::Register() {
  SceneFlowPrefabs::Register();
  engine::SceneManager::Register(SceneNames::SPLASH, Build);
}

void SplashScene::Build(engine::Scene&) {
  engine::GameObject::Create("PlatformDetect")->AddComponent<PlatformDetect>();

  // Clears to the splash's backdrop, so a frame drawn before the splash's interface is
  // laid out (the window's very first) shows its colour rather than black.
  auto* camera = engine::GameObject::Create("SplashCamera")->AddComponent<engine::Camera>();
  camera->backgroundColor = DesignTokens::Backdrop();

  // The persistent managers: the first of each registers, copies remove themselves.
  engine::GameObject::Create("GalleryManager")->AddComponent<GalleryManager>();
  engine::GameObject::Create("GlobalSceneManager")->AddComponent<GlobalSceneManager>();
  engine::GameObject::Create("MyFireBase")->AddComponent<MyFireBase>();
  if (!SceneSwitcher::InstanceOrNull()) engine::Resources::Instantiate(SceneSwitcher::kTemplatePath);

  // The start screen's stack.
  engine::GameObject* uiRoot = engine::GameObject::Create("UIRoot");
  uiRoot->AddComponent<engine::ui::Canvas>();
  engine::ui::RectTransform::Of(uiRoot);
  auto* screens = uiRoot->AddComponent<UIScreenManager>();
  screens->uiRoot = uiRoot->GetRef();

  engine::Resources::Instantiate(SceneFlowPrefabs::kSplashTemplate);
}
