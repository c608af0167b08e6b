#include "app/coloring/views/ColoringScene.h"

#include "app/coloring/BackgroundCollider.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGManager.h"
#include "app/coloring/views/ColoringPrefabs.h"
#include "app/coloring/ColliderPointerInput.h"
#include "app/coloring/views/CelebrationEffect.h"
#include "app/finishing/WaterMark.h"
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/views/ColoringScreen.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/mesh_collider.h"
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

  // The screen first: it listens to the manager's events from its first enable on.
  ColoringPrefabs::Register();
  engine::GameObject* screenObject = engine::Resources::Instantiate(ColoringPrefabs::kScreenTemplate, &root, false);
  ColoringScreen* screen = screenObject ? screenObject->GetComponentInChildren<ColoringScreen>(true) : nullptr;

  engine::GameObject* managerObject = engine::GameObject::Create("SVGManager", &root);
  managerObject->SetLocalPosition({0, 0, 0});
  auto* manager = managerObject->AddComponent<SVGManager>();
  manager->svgMat = engine::Material::Create(engine::ShaderKind::Solid, "svgMat");
  manager->svgGradientMat = engine::Material::Create(engine::ShaderKind::Textured, "svgGradientMat");
  manager->svgShadeCheckered = engine::Material::Create(engine::ShaderKind::Checkered, "svgShadeCheckered");
  manager->cam = controller->GetRef<ColoringCamera>();
  if (screen) manager->coloring = screen->GetRef<ColoringScreen>();

  // 5.12 x 5.12 world units centred on the origin, just behind the shapes.
  engine::GameObject* special = engine::GameObject::Create("SpecialImage", managerObject);
  special->SetLocalPosition({0, 0, 0.01f});
  auto* sprite = special->AddComponent<engine::SpriteRenderer>();
  sprite->sortingOrder = -1;
  manager->specialImageSprite = sprite->GetRef<engine::SpriteRenderer>();
  special->SetActive(false);

  // Confetti over the finished picture: it starts when the manager switches the object
  // on and stops when the part is left (the manager switches it off).
  engine::GameObject* particles = engine::GameObject::Create("Particles", managerObject);
  particles->SetLocalPosition({0, 4.8f, -0.3f});
  particles->SetActive(false);
  CelebrationEffect::Configure(*particles->AddComponent<engine::ParticleSystem>());
  manager->particles = particles->GetRef();

  // Presses reach the picture's colliders through the camera's ray.
  cameraObject->AddComponent<ColliderPointerInput>()->cam = camera->GetRef<engine::Camera>();

  // Behind every shape: a click that reaches it tells the player the area is empty.
  engine::GameObject* background = engine::GameObject::Create("BackgroundCollider", &root);
  background->SetLocalPosition({0, 0, 0.02f});
  constexpr float kHalf = 1000.0f;
  background->AddComponent<engine::MeshCollider>()->SetMesh(
      {{-kHalf, -kHalf, 0}, {kHalf, -kHalf, 0}, {kHalf, kHalf, 0}, {-kHalf, kHalf, 0}}, {0, 1, 2, 0, 2, 3});
  background->AddComponent<BackgroundCollider>();

  // The number labels: a world-space canvas at the world origin.
  engine::GameObject* numbersObject = engine::GameObject::Create("NumbersManager", &root);
  numbersObject->SetLocalPosition({0, 0, 0});
  numbersObject->AddComponent<NumbersManager>()->mainCamera = controller->GetRef<ColoringCamera>();

  engine::GameObject::Create("WaterMark", &root)->AddComponent<WaterMark>();
}
