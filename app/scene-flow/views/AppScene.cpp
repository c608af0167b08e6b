/*
 * Builds the scene with the two root objects and registers the builder under both part names.
 * Register also runs the registrations of the gallery and the coloring part. Build names the roots
 * exactly as GlobalSceneManager::FindParts looks them up, so the names must stay in step.
 */
#include "app/scene-flow/views/AppScene.h"

#include "app/gallery/views/GalleryPrefabs.h"
#include "app/coloring/views/ColoringScene.h"
#include "app/common/SceneNames.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/finishing/WaterMark.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

void AppScene::Register() {
  GalleryPrefabs::Register();
  ColoringScene::Register();
  engine::SceneManager::Register(SceneNames::MAIN, Build);
  engine::SceneManager::Register(SceneNames::COLORING, Build);
}

void AppScene::BuildMain(engine::GameObject& root) {
  root.AddComponent<engine::ui::Canvas>();
  engine::ui::RectTransform::Of(&root);
  auto* screens = root.AddComponent<UIScreenManager>();
  screens->uiRoot = root.GetRef();
  screens->firstScreen = ScreenNames::GALLERY_SCREEN;
}

void AppScene::Build(engine::Scene&) {
  // Saves report to the screens even when the game opens straight into colouring.
  WaterMark::OnSaveGalleryUpdated = &UIScreenManager::ReportSaveResult;
  engine::GameObject* main = engine::GameObject::Create(SceneNames::MAIN);
  // Turned off before the part's components are added, so they join an inactive object;
  // SwitchParts later turns on the part asked for.
  main->SetActive(false);
  BuildMain(*main);
  engine::GameObject* coloring = engine::GameObject::Create(SceneNames::COLORING);
  coloring->SetActive(false);
  ColoringScene::Build(*coloring);
}
