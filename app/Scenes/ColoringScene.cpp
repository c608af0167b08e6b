#include "app/Scenes/ColoringScene.h"

#include "app/Managers/SVGManager.h"
#include "app/UI/ColoringCamera.h"
#include "app/UI/Screens/ColoringScreen.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

void ColoringScene::Register() {
  if (!engine::Resources::HasTemplate(kTemplatePath)) engine::Resources::RegisterTemplate(kTemplatePath, Build);
}

void ColoringScene::Build(engine::GameObject& root) {
  // The camera looks along +z from the picture's plane; its clipping planes reach both
  // ways, so everything at z = 0 (shapes) and z = -0.05 (line art) is drawn.
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera", &root);
  cameraObject->SetLocalPosition({0, 0, 0});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 5.0f;
  camera->backgroundColor = engine::Color(1, 1, 1, 1);
  auto* controller = cameraObject->AddComponent<ColoringCamera>();
  controller->cam = camera->GetRef<engine::Camera>();
  controller->minZoom = 0.2f;
  controller->maxZoom = 5.0f;

  // The screen first, so the manager finds it when it wakes up.
  engine::GameObject* screenObject = engine::GameObject::Create("ColoringScreen", &root);
  screenObject->AddComponent<ColoringScreen>();

  engine::GameObject* managerObject = engine::GameObject::Create("SVGManager", &root);
  managerObject->SetLocalPosition({0, 0, 0});
  auto* manager = managerObject->AddComponent<SVGManager>();
  manager->svgMat = engine::Material::Create(engine::ShaderKind::Solid, "svgMat");
  manager->svgGradientMat = engine::Material::Create(engine::ShaderKind::Textured, "svgGradientMat");
  manager->svgShadeCheckered = engine::Material::Create(engine::ShaderKind::Checkered, "svgShadeCheckered");
  manager->cam = controller->GetRef<ColoringCamera>();

  // 5.12 x 5.12 world units centred on the origin, just behind the shapes.
  engine::GameObject* special = engine::GameObject::Create("SpecialImage", managerObject);
  special->SetLocalPosition({0, 0, 0.01f});
  auto* sprite = special->AddComponent<engine::SpriteRenderer>();
  sprite->sortingOrder = -1;
  manager->specialImageSprite = sprite->GetRef<engine::SpriteRenderer>();
  special->SetActive(false);

  engine::GameObject* particles = engine::GameObject::Create("Particles", managerObject);
  particles->SetActive(false);
  manager->particles = particles->GetRef();
}
