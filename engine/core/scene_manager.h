// Scenes by name: a registered builder fills a scene; loading one removes the previous
// scene's objects except those moved to the persistent scene (DontDestroyOnLoad).
// The component lists it returns are transient: do not keep them across frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();

  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);

  // Loads at the end of the current frame (or at once outside a frame).
  void LoadScene(const std::string& name);
  // Loads now; returns false (with a log line) for an unknown scene.
  bool LoadSceneImmediate(const std::string& name);
  bool HasPendingLoad() const { return !pendingLoad.empty(); }
  void ProcessPendingLoad();

  Scene& ActiveScene();
  Scene& PersistentScene() { return *persistent; }
  // Moves a root object into the scene that survives loads.
  void DontDestroyOnLoad(GameObject* object);
  // Calls visit for every object of the loaded scenes, depth first.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;
  // Every component of type T in the loaded scenes (survivors first), in hierarchy
  // order; only those on active objects unless includeInactive. Objects waiting to be
  // destroyed are left out.
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    ForEachObject([&](GameObject& object) {
      if (object.IsDestroyPending() || (!includeInactive && !object.ActiveInHierarchy())) return;
      for (T* t : object.GetComponents<T>()) found.push_back(t);
    });
    return found;
  }
  // The first of FindObjectsOfType, or null.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    std::vector<T*> all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  void UnloadAll();

  // Raised after a scene has been built and activated, with its name.
  Event<const std::string&> sceneLoaded;

 private:
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::string pendingLoad;
};

}  // namespace engine
