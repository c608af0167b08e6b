// The base of every behaviour on a GameObject (owned by it). Callbacks run in the order
// Awake (once, when first active), OnEnable, Start (once, before the first Update),
// Update / LateUpdate / FixedUpdate each frame, OnDisable, OnDestroy; enabling follows
// activation through the hierarchy. Across frames hold GetRef(), never the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object_arena.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {

class GameObject;

// The callbacks the engine calls every frame (or every physics step), one dispatch list each.
enum class FrameCallback : uint8_t { Update, LateUpdate, FixedUpdate };
inline constexpr int kFrameCallbackCount = 3;

class Component {
 public:
  Component();
  virtual ~Component();
  // Components live in their scene's arena (GameObject::AddComponent); one made
  // elsewhere takes a block of the plain heap.
  static void* operator new(size_t size) { return ObjectArena::AllocateUnowned(size); }
  static void* operator new(size_t size, ObjectArena* arena) { return ObjectArena::AllocateIn(arena, size); }
  static void operator delete(void* block) noexcept { ObjectArena::Release(block); }
  static void operator delete(void* block, ObjectArena*) noexcept { ObjectArena::Release(block); }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* Object() const { return object; }
  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy (OnEnable has run).
  bool IsActiveAndEnabled() const { return enabledNow; }
  bool IsDestroyed() const { return !life.Alive(); }

  template <typename T = Component>
  Ref<T> GetRef() {
    return Ref<T>(static_cast<T*>(this), life);
  }
  LifeToken Life() const { return life; }

  template <typename T>
  T* GetComponent() const;

  // Multi-frame tasks owned by this component; they end when it is disabled or destroyed.
  // Starting a task on a component that is not active and enabled is refused with a log line.
  TaskHandle StartTask(Task task, std::string name = {});
  void StopTask(TaskHandle handle);
  void StopTask(std::string_view name);
  void StopAllTasks();

  // Delayed calls by name; cancelled when the component is destroyed.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;

  // Brings the callbacks in line with enabled / active-in-hierarchy.
  void RefreshState();
  void RunDestroy();
  bool Overrides(FrameCallback which) const { return (frameCallbacks >> static_cast<int>(which)) & 1u; }

  // Which frame callbacks class T overrides, found from the type of &T::Update (a pointer
  // to a Component member unless some class on the way down declares its own). An
  // override this scope cannot name (private or protected in a subclass) counts as one,
  // so a callback is skipped only when T certainly keeps the empty default.
  template <typename T>
  static constexpr uint8_t FrameCallbacksOf() {
    using Default = void (Component::*)();
    uint8_t mask = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Default>; })
      mask |= 1u << static_cast<int>(FrameCallback::Update);
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Default>; })
      mask |= 1u << static_cast<int>(FrameCallback::LateUpdate);
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Default>; })
      mask |= 1u << static_cast<int>(FrameCallback::FixedUpdate);
    return mask;
  }

  GameObject* object = nullptr;
  LifeToken life;
  bool enabled = true;
  bool enabledNow = false;
  bool awoken = false;
  bool started = false;
  bool destroyPending = false;
  bool destroyed = false;  // RunDestroy has run (the life token already reads dead)
  // Set by GameObject::AddComponent from the concrete class; all of them until then.
  uint8_t frameCallbacks = (1u << kFrameCallbackCount) - 1;
  bool registered = false;  // counted among the engine's active components
  // A task or delayed call was ever started for this component: only then do disabling
  // and destroying look it up in the scheduler (a scene of thousands has few).
  bool mayOwnTasks = false;
  bool mayOwnDelayedCalls = false;
  // Position in each of the engine's dispatch lists, -1 when not in it.
  std::array<int, kFrameCallbackCount> dispatchIndex{-1, -1, -1};
};

}  // namespace engine

// Component::GetComponent needs the whole GameObject; every user of components gets it.
#include "engine/core/game_object.h"
