/*
 * Keeps an active scene, replaced on each load, beside a persistent one that loads leave alone. A
 * load looks up the builder registered under the name, empties the active scene, lets the builder
 * fill a new one, then activates its roots and raises sceneLoaded. Inside a frame LoadScene only
 * notes the name, and the load runs when ProcessPendingLoad is called.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so Register also works from static initializers
// that run before this file's own.
std::map<std::string, SceneManager::Builder>& Builders() {
  static std::map<std::string, SceneManager::Builder> builders;
  return builders;
}

void Visit(GameObject& object, const std::function<void(GameObject&)>& visit) {
  visit(object);
  for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), visit);
}

}  // namespace

SceneManager::SceneManager()
    : active(std::make_unique<Scene>("Untitled")), persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  if (active) active->DestroyAll();
  if (persistent) persistent->DestroyAll();
}

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

// A second call in the same frame replaces the first name, so the last request wins.
void SceneManager::LoadScene(const std::string& name) {
  Engine* engine = Engine::InstanceOrNull();
  if (engine && engine->InFrame()) pendingLoad = name;
  else LoadSceneImmediate(name);
}

void SceneManager::ProcessPendingLoad() {
  if (pendingLoad.empty()) return;
  // Emptied before the load starts, so a LoadScene call made by the code being loaded stays
  // pending instead of being wiped afterwards.
  std::string name = std::move(pendingLoad);
  pendingLoad.clear();
  LoadSceneImmediate(name);
}

bool SceneManager::LoadSceneImmediate(const std::string& name) {
  auto it = Builders().find(name);
  if (it == Builders().end()) {
    Log::Error("[Scene] Scene '" + name + "' is not registered");
    return false;
  }
  // Reached only for a registered name; a failed lookup leaves the current scene as it was.
  active->DestroyAll();
  active = std::make_unique<Scene>(name);
  // The whole scene is built before anything in it wakes up.
  active->loading = true;
  it->second(*active);
  active->loading = false;
  // Waking may move roots to the surviving scene (persistent singletons), which
  // reorders the root list: walk a copy.
  std::vector<Ref<GameObject>> roots;
  roots.reserve(active->RootCount());
  for (size_t i = 0; i < active->RootCount(); ++i) roots.push_back(active->Root(i)->GetRef());
  for (const Ref<GameObject>& root : roots)
    if (GameObject* object = root.Get()) object->RefreshActivation();
  sceneLoaded.Raise(name);
  return true;
}

Scene& SceneManager::ActiveScene() { return *active; }

// Climbs to the topmost parent first, so passing a child moves its whole hierarchy.
void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->Parent()) root = root->Parent();
  if (root->GetScene() == persistent.get()) return;
  Scene* from = root->GetScene();
  if (!from) return;
  auto& list = from->roots;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == root) {
      // Ownership leaves the list before the erase, which would otherwise destroy the object with
      // its slot.
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      owned->scene = persistent.get();
      persistent->roots.push_back(std::move(owned));
      if (Engine* engine = Engine::InstanceOrNull()) engine->MarkStructureChanged();
      return;
    }
  }
}

void SceneManager::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  for (Scene* scene : {persistent.get(), active.get()}) {
    if (!scene) continue;
    for (size_t i = 0; i < scene->RootCount(); ++i) Visit(*scene->Root(i), visit);
  }
}

}  // namespace engine
