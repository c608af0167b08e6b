// A loaded scene: a name and the root objects it owns. SceneManager builds it and
// destroys its objects when another scene is loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name; }
  size_t RootCount() const { return roots.size(); }
  GameObject* Root(size_t index) const { return index < roots.size() ? roots[index].get() : nullptr; }
  // Finds a root by name; null when absent.
  GameObject* FindRoot(std::string_view rootName) const;
  void DestroyAll();

 private:
  friend class GameObject;
  friend class SceneManager;
  std::string name;
  std::vector<std::unique_ptr<GameObject>> roots;
  bool loading = false;  // roots stay inactive while the scene is being built
};

}  // namespace engine
