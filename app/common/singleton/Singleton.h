#pragma once

#include <string>
#include <typeinfo>

#include "app/common/singleton/SceneMadeSingletons.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/weak_ref.h"

namespace singleton_detail {
// Finds a live, active component of type T in the loaded scenes.
template <typename T>
T* FindInLoadedScenes() {
  engine::Engine* engine = engine::Engine::InstanceOrNull();
  return engine ? engine->Scenes().FindObjectOfType<T>() : nullptr;
}
}  // namespace singleton_detail

// Base of components that live in one scene (SVGManager, NumbersManager, ...).
// Instance finds the one in the loaded scenes; with none it creates an object with a
// T, which the booted game refuses (see SceneMadeSingletons). An instance counts as
// missing once its object has been destroyed.
template <typename T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* live = instance.Get(); live && !live->Object()->IsDestroyPending()) return live;
    T* found = singleton_detail::FindInLoadedScenes<T>();
    if (!found) {
      SceneMadeSingletons::ReportMissing(typeid(T).name());
      engine::GameObject* object = engine::GameObject::Create(typeid(T).name());
      found = object->AddComponent<T>();
    }
    instance = found->template GetRef<T>();
    return found;
  }
  // The instance if one is registered and alive, without searching or creating.
  static T* InstanceOrNull() { return instance.Get(); }

 private:
  static inline engine::Ref<T> instance;
};
