// The base of every behaviour on a GameObject (owned by it). Callbacks run in the order
// Awake (once, when first active), OnEnable, Start (once, before the first Update),
// Update / LateUpdate / FixedUpdate each frame, OnDisable, OnDestroy; enabling follows
// activation through the hierarchy. Across frames hold GetRef(), never the pointer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {

class GameObject;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* Object() const { return object; }
  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy (OnEnable has run).
  bool IsActiveAndEnabled() const { return enabledNow; }
  bool IsDestroyed() const { return !life->alive; }

  template <typename T = Component>
  Ref<T> GetRef() {
    return Ref<T>(static_cast<T*>(this), life);
  }
  const std::shared_ptr<LifeToken>& Life() const { return life; }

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

  GameObject* object = nullptr;
  std::shared_ptr<LifeToken> life;
  bool enabled = true;
  bool enabledNow = false;
  bool awoken = false;
  bool started = false;
  bool destroyPending = false;
  bool destroyed = false;  // RunDestroy has run (the life token already reads dead)
  int dispatchIndex = -1;
};

}  // namespace engine

// Component::GetComponent needs the whole GameObject; every user of components gets it.
#include "engine/core/game_object.h"
