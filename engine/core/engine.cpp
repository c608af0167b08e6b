/*
 * Drives the frame: Step measures the elapsed time, then takes systems, starts, physics steps,
 * updates, tasks, delayed calls and destruction through a fixed order. Components join one
 * dispatch list per callback they override. Leaving a list only nulls the slot, so a pass under
 * way keeps its indices, and CompactActive closes the holes afterwards. Destroy requests wait as
 * weak refs until FlushDestroyed, near the end of the frame.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/application_events.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
Engine* current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
// Structure stamps never repeat in a process, even across engines.
uint64_t NextStructureStamp() {
  static uint64_t counter = 0;
  return ++counter;
}
uint64_t NextRunId() {
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

Engine::Engine(Clock& clockSource)
    : clock(clockSource), structureStamp(NextStructureStamp()), runId(NextRunId()) {
  assert(!current && "only one Engine may exist at a time");
  current = this;
  Time::Current() = {};
  ApplicationEvents::ResetForNewRun();
  scenes = std::make_unique<SceneManager>();
}

// The current pointer is cleared last, so code that runs while the scenes unload can still reach
// the engine through Instance().
Engine::~Engine() {
  scenes->UnloadAll();
  tasks.StopAll();
  delayed.Clear();
  scenes.reset();
  current = nullptr;
}

Engine& Engine::Instance() {
  assert(current && "no Engine is running");
  return *current;
}

Engine* Engine::InstanceOrNull() { return current; }

void Engine::AddSystem(EngineSystem* system) {
  systems.push_back(system);
  // The stable sort keeps systems of equal priority in the order they were added.
  std::stable_sort(systems.begin(), systems.end(),
                   [](const EngineSystem* a, const EngineSystem* b) { return a->Priority() < b->Priority(); });
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems, system); }

void Engine::RequestQuit(int code) {
  quitRequested = true;
  exitCode = code;
}

void Engine::MarkStructureChanged() { structureStamp = NextStructureStamp(); }

// The component must not be registered already: a second call would add it to the lists twice and
// lose track of its first slot. One that overrides no frame callback is still counted and still
// queued for Start.
void Engine::RegisterActive(Component* component) {
  MarkStructureChanged();
  component->registered = true;
  ++activeCount;
  for (int i = 0; i < kFrameCallbackCount; ++i) {
    if (!component->Overrides(static_cast<FrameCallback>(i))) continue;
    component->dispatchIndex[i] = static_cast<int>(dispatch[i].items.size());
    dispatch[i].items.push_back(component);
  }
  if (!component->started) pendingStart.push_back(component->GetRef());
}

void Engine::UnregisterActive(Component* component) {
  MarkStructureChanged();
  if (component->registered) --activeCount;
  component->registered = false;
  for (int i = 0; i < kFrameCallbackCount; ++i) {
    std::vector<Component*>& items = dispatch[i].items;
    int index = component->dispatchIndex[i];
    if (index >= 0 && index < static_cast<int>(items.size()) && items[index] == component) {
      items[index] = nullptr;  // compacted after the current pass, keeping the order
      dispatch[i].holes = true;
    }
    component->dispatchIndex[i] = -1;
  }
}

// Slides the live entries down over the holes and rewrites their stored positions: [A, null, C]
// becomes [A, C], and C's index goes from 2 to 1.
void Engine::CompactActive() {
  for (int i = 0; i < kFrameCallbackCount; ++i) {
    DispatchList& list = dispatch[i];
    if (!list.holes) continue;
    size_t out = 0;
    for (Component* c : list.items) {
      if (!c) continue;
      c->dispatchIndex[i] = static_cast<int>(out);
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = false;
  }
}

size_t Engine::ActiveComponentCount() const { return activeCount; }

template <typename F>
void Engine::ForEachActive(FrameCallback which, F&& call) {
  std::vector<Component*>& items = dispatch[static_cast<int>(which)].items;
  size_t count = items.size();  // components enabled during the pass start next frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    if (c && c->started) call(c);
  }
  CompactActive();
}

void Engine::RunStarts() {
  // Start may enable further components, which land in pendingStart; swapping the batch out keeps
  // this walk valid, and the outer loop picks the newcomers up in the same call.
  while (!pendingStart.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart);
    for (auto& ref : batch) {
      Component* c = ref.Get();
      // One disabled before its turn is dropped here; as it is still not started, RegisterActive
      // queues it again next time.
      if (!c || c->started || !c->enabledNow) continue;
      // Set before the call, so being disabled and enabled again inside Start does not queue a
      // second Start.
      c->started = true;
      c->Start();
    }
  }
}

void Engine::RunFixedSteps(float unscaledDelta) {
  Time::State& t = Time::Current();
  // Time left over carries to the next frame: with a fixed step of 0.02 and a scaled delta of
  // 0.05, two steps run and about 0.01 stays in the accumulator.
  fixedAccumulator += static_cast<double>(unscaledDelta) * t.timeScale;
  int steps = 0;
  while (fixedAccumulator >= t.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator -= t.fixedDeltaTime;
    ++steps;
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    ForEachActive(FrameCallback::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
    for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->FixedStep();
    t.inFixedStep = false;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator = 0;  // drop a backlog after a stall
}

void Engine::Step() {
  // SIGTERM ends the run like a closed window: the loop stops and the quit is raised.
  if (ApplicationEvents::TakeTerminationRequest()) {
    Log::Info("[Application] Termination requested");
    RequestQuit(0);
  }
  Time::State& t = Time::Current();
  double now = clock.Now();
  // A negative lastClock means no frame has run yet, so the first frame has zero elapsed time.
  double elapsed = lastClock < 0 ? 0.0 : now - lastClock;
  lastClock = now;
  // A clock that steps back counts as zero, and with the default cap a two-second stall counts as
  // a third of a second. Both game times advance by this capped value, so they fall behind the
  // clock after a stall.
  float unscaled = static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(maximumDeltaTime)));
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.unscaledTime += unscaled;
  t.time += t.deltaTime;
  ++t.frameCount;
  inFrame = true;

  // Each phase walks a copy, so a system may add or remove systems from within its hook.
  std::vector<EngineSystem*> frameSystems(systems);
  for (EngineSystem* s : frameSystems) s->BeginFrame();                     // 1. input
  RunStarts();
  RunFixedSteps(unscaled);                                                  // 2. physics
  // Components enabled during the physics steps get their Start before the first Update.
  RunStarts();
  ForEachActive(FrameCallback::Update, [](Component* c) { c->Update(); });  // 3. per frame
  tasks.ResumeFrame(t.frameCount, t.time, t.unscaledTime);
  delayed.RunDue(t.time, t.unscaledTime);
  ForEachActive(FrameCallback::LateUpdate, [](Component* c) { c->LateUpdate(); });  // 4. late
  for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->Render();  // 5. render
  tasks.ResumeEndOfFrame(t.frameCount);                                     // 6. end of frame
  FlushDestroyed();                                                         // 7. destroy
  inFrame = false;
  scenes->ProcessPendingLoad();
  for (EngineSystem* s : std::vector<EngineSystem*>(systems)) s->EndFrame();
}

void Engine::QueueDestroy(GameObject* object) {
  object->destroyPending = true;
  destroyObjects.push_back(object->GetRef());
}

void Engine::QueueDestroy(Component* component) {
  component->destroyPending = true;
  destroyComponents.push_back(component->GetRef());
}

void Engine::FlushDestroyed() {
  // Destroy callbacks may queue more destruction, so this repeats until both queues are empty. An
  // entry already gone by its turn reads as null and is skipped.
  while (!destroyObjects.empty() || !destroyComponents.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents);
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      GameObject* owner = c->object;
      c->RunDestroy();
      if (owner) owner->RemoveDestroyedComponents();
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects);
    for (auto& ref : objects)
      if (GameObject* o = ref.Get()) GameObject::DestroyImmediate(o);
  }
  CompactActive();
}

}  // namespace engine
