// A loaded scene: a name and the root objects it owns. SceneManager builds it and
// destroys its objects when another scene is loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_arena.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name)
      : name(std::move(name)), arena(new ObjectArena), roots(GameObject::ChildList::allocator_type(arena)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name; }
  size_t RootCount() const { return roots.size(); }
  GameObject* Root(size_t index) const { return index < roots.size() ? roots[index].get() : nullptr; }
  // Finds a root by name; null when absent.
  GameObject* FindRoot(std::string_view rootName) const;
  void DestroyAll();
  // Where the scene's objects and components are allocated.
  ObjectArena& Arena() const { return *arena; }

 private:
  friend class GameObject;
  friend class SceneManager;
  std::string name;
  ObjectArena* arena;  // closed with the scene; it outlives it while moved objects live
  GameObject::ChildList roots;
  bool loading = false;  // roots stay inactive while the scene is being built
};

}  // namespace engine
