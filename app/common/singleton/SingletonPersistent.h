#pragma once

#include <typeinfo>

#include "app/common/singleton/Singleton.h"
#include "engine/core/log.h"

// Base of components that live for the whole run (GalleryManager, SceneSwitcher, ...),
// made by the splash scene's builder; Instance finds the registered one (with none, as
// for Singleton, it makes one, which the booted game refuses).
// When created, the object is marked to survive scene loads; if an instance is
// already registered, the new object removes itself at once (deactivated, then
// destroyed at the end of the frame), so a copy placed in a later scene never runs.
// Derived classes that override Awake call SingletonPersistent<T>::Awake() first and
// return when IsDuplicate() is true.
template <typename T>
class SingletonPersistent : public engine::Component {
 public:
  static T* Instance() {
    if (T* live = instance.Get()) return live;
    if (T* found = singleton_detail::FindInLoadedScenes<T>()) return found;
    SceneMadeSingletons::ReportMissing(typeid(T).name());
    engine::GameObject* object = engine::GameObject::Create(typeid(T).name());
    return object->AddComponent<T>();  // Awake registers it
  }
  static T* InstanceOrNull() { return instance.Get(); }
  bool IsDuplicate() const { return duplicate; }

 protected:
  void Awake() override {
    engine::Engine::Instance().Scenes().DontDestroyOnLoad(Object());
    T* registered = instance.Get();
    if (registered && registered != static_cast<T*>(this)) {
      duplicate = true;
      Object()->SetActive(false);
      engine::GameObject::Destroy(Object());
      return;
    }
    instance = GetRef<T>();
  }

 private:
  static inline engine::Ref<T> instance;
  bool duplicate = false;
};
