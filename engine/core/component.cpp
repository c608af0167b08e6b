/*
 * Drives a component's life from creation to destruction and ties its tasks and delayed calls to
 * it. RefreshState compares the wanted state with enabledNow and issues the callbacks for the
 * difference, so repeated calls do nothing. Tasks and delayed calls are started with the
 * component's life token, which ends when the component does.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Component::Component() : life(LifeToken::Acquire()) {}

Component::~Component() {
  if (!destroyed) life.End();
}

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  RefreshState();
}

void Component::RefreshState() {
  if (!object) return;
  bool objectActive = object->ActiveInHierarchy() && !destroyPending;
  if (objectActive && !awoken) {
    // Set before Awake, so a refresh from inside it does not call it twice.
    awoken = true;
    Awake();
    // Awake may deactivate or destroy its own object.
    objectActive = object->ActiveInHierarchy() && !destroyPending;
  }
  bool want = enabled && objectActive;
  if (want == enabledNow) return;
  Engine* engine = Engine::InstanceOrNull();
  if (want) {
    // Set before OnEnable, because StartTask refuses a component that is not enabled.
    enabledNow = true;
    if (engine) engine->RegisterActive(this);
    OnEnable();
  } else {
    enabledNow = false;
    if (engine) {
      engine->UnregisterActive(this);
      // Disabling stops tasks but leaves delayed calls pending; those are cancelled in RunDestroy.
      if (mayOwnTasks) engine->Tasks().StopAllOf(this);
    }
    OnDisable();
  }
}

void Component::RunDestroy() {
  if (destroyed) return;
  // Makes the refresh below see an inactive object, so OnDisable comes before OnDestroy.
  destroyPending = true;
  if (enabledNow) RefreshState();
  // A component that was not awoken gets no OnDestroy either.
  if (awoken) OnDestroy();
  if (Engine* engine = Engine::InstanceOrNull()) {
    if (mayOwnTasks) engine->Tasks().StopAllOf(this);
    if (mayOwnDelayedCalls) engine->Delayed().CancelAll(this);
  }
  life.End();
  destroyed = true;
}

TaskHandle Component::StartTask(Task task, std::string name) {
  Engine* engine = Engine::InstanceOrNull();
  if (!engine) {
    Log::Error("[Task] No engine is running; task '" + name + "' not started");
    return {};
  }
  if (!enabledNow) {
    Log::Warning("[Task] Task '" + name + "' not started: its component on '" +
                 (object ? object->Name() : std::string("?")) + "' is not active");
    return {};
  }
  // Stays set from here on; components that started no task skip the search for tasks to stop.
  mayOwnTasks = true;
  return engine->Tasks().Start(this, life, std::move(task), std::move(name));
}

void Component::StopTask(TaskHandle handle) {
  if (Engine* engine = Engine::InstanceOrNull(); engine && handle) engine->Tasks().Stop(handle.id);
}

void Component::StopTask(std::string_view name) {
  if (Engine* engine = Engine::InstanceOrNull()) engine->Tasks().StopByName(this, name);
}

void Component::StopAllTasks() {
  if (Engine* engine = Engine::InstanceOrNull()) engine->Tasks().StopAllOf(this);
}

// Unlike StartTask, this also accepts a component that is not enabled. Without an engine the call
// is dropped silently.
void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  if (Engine* engine = Engine::InstanceOrNull()) {
    mayOwnDelayedCalls = true;
    engine->Delayed().Start(this, life, std::move(name), delaySeconds, std::move(call));
  }
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine* engine = Engine::InstanceOrNull()) engine->Delayed().Cancel(this, name);
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::InstanceOrNull()) engine->Delayed().CancelAll(this);
}

bool Component::IsInvoking(std::string_view name) const {
  Engine* engine = Engine::InstanceOrNull();
  return engine && engine->Delayed().IsPending(this, name);
}

}  // namespace engine
