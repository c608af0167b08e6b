// engine/core: the object model, the frame loop, tasks, delayed calls, events, time,
// logging, random numbers, templates, settings and app information. Every other
// engine module builds on it; it depends only on the standard library and
// nlohmann-json (settings).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/delayed_calls.h"
#include "engine/core/engine_system.h"
#include "engine/core/scene_manager.h"
#include "engine/core/task_scheduler.h"

namespace engine {

// Runs frames. One Engine exists at a time; game code reaches it through Instance().
// Each frame: input, physics steps, Update, tasks, delayed calls, LateUpdate,
// rendering, end-of-frame tasks, removal of destroyed objects, pending scene load.
class Engine {
 public:
  explicit Engine(Clock& clock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Instance();
  static Engine* InstanceOrNull();

  // Runs one frame with the time elapsed on the clock since the last one.
  void Step();
  bool InFrame() const { return inFrame; }

  SceneManager& Scenes() { return *scenes; }
  TaskScheduler& Tasks() { return tasks; }
  DelayedCalls& Delayed() { return delayed; }
  Clock& GetClock() { return clock; }

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Frame-time cap, as engines do after a stall (seconds).
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime = seconds; }

  void RequestQuit(int exitCode = 0);
  bool QuitRequested() const { return quitRequested; }
  int ExitCode() const { return exitCode; }

  // Number of components whose callbacks run each frame.
  size_t ActiveComponentCount() const;

  // Moves on whenever a component is enabled or disabled, or an object is attached,
  // detached or reordered among its siblings: a walk of the scenes that depends only
  // on those (the renderers in hierarchy order) may be kept while it stays the same.
  uint64_t StructureStamp() const { return structureStamp; }
  void MarkStructureChanged();
  // Which engine of the process this is (engines made one after another never share
  // it): state kept outside the engine by frame number tells its own run's frames apart.
  uint64_t RunId() const { return runId; }

 private:
  friend class Component;
  friend class GameObject;

  void RegisterActive(Component* component);
  void UnregisterActive(Component* component);
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);
  void RunStarts();
  void RunFixedSteps(float unscaledDelta);
  void FlushDestroyed();
  void CompactActive();
  template <typename F>
  void ForEachActive(FrameCallback which, F&& call);

  // The enabled components whose class overrides one frame callback, in the order they
  // were enabled; a disabled one leaves a hole until the current pass ends.
  struct DispatchList {
    std::vector<Component*> items;
    bool holes = false;
  };

  Clock& clock;
  std::unique_ptr<SceneManager> scenes;
  TaskScheduler tasks;
  DelayedCalls delayed;
  std::vector<EngineSystem*> systems;
  std::array<DispatchList, kFrameCallbackCount> dispatch;
  size_t activeCount = 0;
  uint64_t structureStamp;
  uint64_t runId;
  std::vector<Ref<Component>> pendingStart;
  std::vector<Ref<GameObject>> destroyObjects;
  std::vector<Ref<Component>> destroyComponents;
  double lastClock = -1;
  double fixedAccumulator = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
  bool inFrame = false;
  bool quitRequested = false;
  int exitCode = 0;
};

}  // namespace engine
