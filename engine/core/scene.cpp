#include "engine/core/scene.h"

namespace engine {

Scene::~Scene() {
  DestroyAll();
  arena->Close();
}

GameObject* Scene::FindRoot(std::string_view rootName) const {
  for (const auto& root : roots)
    if (root->Name() == rootName && !root->IsDestroyPending()) return root.get();
  return nullptr;
}

void Scene::DestroyAll() {
  // Last root first, so that objects built later (which may refer to earlier ones) go first.
  while (!roots.empty()) GameObject::DestroyImmediate(roots.back().get());
  // With nothing of the scene left, its memory goes back in a few large blocks.
  roots.shrink_to_fit();
  arena->TrimIfEmpty();
}

}  // namespace engine
