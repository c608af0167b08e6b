// An object of the scene: a name, an activation flag, a transform in its parent's
// space, and the children and components it owns. Destroy() is deferred to the end of
// the frame; SetActive() acts at once and runs the enable/disable callbacks. Main
// thread only; across frames hold GetRef(), never the pointer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Scene;

class GameObject {
 public:
  using ChildList = std::vector<std::unique_ptr<GameObject>, ArenaAllocator<std::unique_ptr<GameObject>>>;
  using ComponentList = std::vector<std::unique_ptr<Component>, ArenaAllocator<std::unique_ptr<Component>>>;

  // Creates an object under parent (keeping a local identity transform), or as a root
  // of the active scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Marks the object (with its children) for removal at the end of the frame (the
  // current one, or the next one when called between frames).
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  // Removes at once; for scene unloads and tests, never while the object runs a callback.
  static void DestroyImmediate(GameObject* object);

  ~GameObject();
  static void operator delete(void* block) noexcept { ObjectArena::Release(block); }
  static void operator delete(void* block, ObjectArena*) noexcept { ObjectArena::Release(block); }
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }
  Ref<GameObject> GetRef() { return Ref<GameObject>(this, life); }
  LifeToken Life() const { return life; }
  bool IsDestroyPending() const { return destroyPending; }
  Scene* GetScene() const;
  int layer = 0;

  // Activation.
  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);

  // Hierarchy.
  GameObject* Parent() const { return parent; }
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  size_t ChildCount() const { return children.size(); }
  GameObject* Child(size_t index) const { return index < children.size() ? children[index].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Finds a descendant by a "/"-separated path of child names; null when absent.
  GameObject* FindChild(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;

  // Transform, local to the parent.
  Vector3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return localRotation; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalScale() const { return localScale; }
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  // Transform in world space.
  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 LossyScale() const;
  const Matrix4x4& LocalToWorld() const;
  Matrix4x4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
  // Bumped whenever this object's world transform may have changed.
  uint64_t TransformVersion() const;

  // Components.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(alignof(T) <= 16, "components are allocated at 16-byte alignment");
    std::unique_ptr<T> owned(new (SceneArena()) T(std::forward<Args>(args)...));
    T* raw = owned.get();
    raw->frameCallbacks = Component::FrameCallbacksOf<T>();
    Attach(std::move(owned));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const ComponentList& Components() const { return components; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend class Component;

  GameObject(std::string name, ObjectArena* arena);
  static void* operator new(size_t size, ObjectArena* arena) { return ObjectArena::AllocateIn(arena, size); }
  // The arena of the scene this object is in; null for an object of no scene.
  ObjectArena* SceneArena() const;
  void Attach(std::unique_ptr<Component> component);
  void RefreshActivation();
  void MarkTransformDirty();
  void RemoveDestroyedComponents();
  void RunDestroyCallbacks();
  std::unique_ptr<GameObject> DetachFromOwner();
  void AttachTo(GameObject* newParent, Scene* newScene, std::unique_ptr<GameObject> self);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string name;
  LifeToken life;
  Scene* scene = nullptr;  // set on roots; children ask their root
  GameObject* parent = nullptr;
  ChildList children;  // lists in the object's arena, beside the object
  ComponentList components;
  bool activeSelf = true;
  bool activeInHierarchy = false;
  bool destroyPending = false;
  bool destroyCallbacksRun = false;  // OnDisable / OnDestroy have run for the whole tree

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};
  mutable Matrix4x4 worldMatrix;
  mutable bool worldDirty = true;
  mutable uint64_t transformVersion = 1;
};

template <typename T>
T* Component::GetComponent() const {
  return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace engine
