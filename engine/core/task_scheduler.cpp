/*
 * Runs coroutines as tasks that suspend with a wait request and go on once it is met. Start runs a
 * task at once up to its first wait; later, ResumeFrame and ResumeEndOfFrame walk the entries in
 * start order, while Finish directly resumes tasks awaiting the one that ended. Resume and Finish
 * can re-enter each other and start or stop other tasks, so finished entries stay listed until
 * Compact runs with depth at zero.
 */
#include "engine/core/task_scheduler.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

TaskScheduler::~TaskScheduler() {
  for (auto& entry : entries)
    if (entry->handle) entry->handle.destroy();
}

// The entry is listed, counted and linked to its parent before Resume runs, because the coroutine
// may at once start children or finish, and Finish relies on those records. A task that completes
// without waiting still returns its id, for which IsRunning is false.
TaskHandle TaskScheduler::Start(Component* owner, LifeToken ownerLife, Task task, std::string name,
                                uint64_t parentId) {
  Task::Handle handle = task.Release();
  if (!handle) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId++;
  entry->parentId = parentId;
  entry->name = std::move(name);
  entry->owner = owner;
  entry->ownerLife = ownerLife;
  entry->handle = handle;
  handle.promise().scheduler = this;
  handle.promise().id = entry->id;
  Entry& ref = *entry;
  if (parentId)
    if (Entry* parent = FindEntry(parentId)) parent->children.push_back(ref.id);
  entries.push_back(std::move(entry));
  ++liveByOwner[owner];
  uint64_t id = ref.id;
  Resume(ref);
  return {id};
}

TaskHandle TaskScheduler::StartChildOf(uint64_t parentId, Task task) {
  Entry* parent = FindEntry(parentId);
  if (!parent) return {};
  return Start(const_cast<Component*>(parent->owner), parent->ownerLife, std::move(task), parent->name, parentId);
}

TaskScheduler::Entry* TaskScheduler::FindEntry(uint64_t id) const {
  // Entries stay in start order, so ids are sorted.
  auto it = std::lower_bound(entries.begin(), entries.end(), id,
                             [](const std::unique_ptr<Entry>& e, uint64_t v) { return e->id < v; });
  // lower_bound gives the first id not below the wanted one: with 3, 5 and 9 left after
  // compaction, 6 lands on 9, so the equality test yields null.
  return it != entries.end() && (*it)->id == id ? it->get() : nullptr;
}

void TaskScheduler::Resume(Entry& entry) {
  if (entry.finished || entry.running) return;
  // An empty token means there is no lifetime to check; once a real one has ended, the task is
  // finished without running again.
  if (!entry.ownerLife.Empty() && !entry.ownerLife.Alive()) {
    Finish(entry);
    return;
  }
  entry.running = true;
  entry.handle.promise().wait = {};
  ++depth;
  entry.handle.resume();
  --depth;
  entry.running = false;
  // The entry may have been stopped while it ran (it deactivated its own owner, say).
  if (entry.finished || entry.handle.done()) {
    Finish(entry);
    return;
  }
  const WaitRequest& wait = entry.handle.promise().wait;
  if (wait.kind == WaitKind::Task) waiters[wait.taskId].push_back(entry.id);
}

void TaskScheduler::Finish(Entry& entry) {
  // A coroutine may be destroyed only while suspended, so a task that stops itself is just marked
  // here, and Resume calls Finish again when control returns.
  if (entry.running) {
    entry.finished = true;  // destroyed once the coroutine has suspended
    return;
  }
  bool wasLive = entry.handle != nullptr;
  if (entry.handle) {
    entry.handle.destroy();
    entry.handle = {};
  }
  entry.finished = true;
  if (!wasLive) return;
  if (auto it = liveByOwner.find(entry.owner); it != liveByOwner.end() && --it->second <= 0) liveByOwner.erase(it);
  // A finished child leaves its parent's list: a task that runs for the whole game and
  // awaits one child after another (the script runner, request loops) keeps no record
  // of every child it ever had.
  if (Entry* parent = entry.parentId ? FindEntry(entry.parentId) : nullptr) {
    auto& siblings = parent->children;
    if (auto it = std::find(siblings.begin(), siblings.end(), entry.id); it != siblings.end()) siblings.erase(it);
  }
  ++depth;  // keep entries in place while walking them
  // Children of a finished task end with it; a task waiting on this one resumes.
  uint64_t id = entry.id;
  // Moved out first, because finishing a child erases its id from this entry's list, which would
  // disturb the loop.
  std::vector<uint64_t> children = std::move(entry.children);
  for (uint64_t child : children)
    if (Entry* other = FindEntry(child); other && !other->finished) Finish(*other);
  if (auto it = waiters.find(id); it != waiters.end()) {
    std::vector<uint64_t> waiting = std::move(it->second);
    waiters.erase(it);
    for (uint64_t waiter : waiting) {
      // Resuming one waiter can stop a later one or move it on to another wait, so each is looked
      // up and checked again.
      Entry* other = FindEntry(waiter);
      if (!other || other->finished || other->running || !other->handle) continue;
      const WaitRequest& wait = other->handle.promise().wait;
      if (wait.kind == WaitKind::Task && wait.taskId == id) Resume(*other);
    }
  }
  --depth;
}

void TaskScheduler::Stop(uint64_t id) {
  if (Entry* entry = FindEntry(id); entry && !entry->finished) Finish(*entry);
}

void TaskScheduler::StopByName(const Component* owner, std::string_view name) {
  ++depth;
  // Children carry their parent's name, so only top-level tasks are matched and Finish ends their
  // children. An index stays usable if a resumed waiter starts a task and entries grows.
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = *entries[i];
    if (!entry.finished && entry.owner == owner && entry.parentId == 0 && entry.name == name) Finish(entry);
  }
  --depth;
}

void TaskScheduler::StopAllOf(const Component* owner) {
  if (!liveByOwner.count(owner)) return;
  ++depth;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& entry = *entries[i];
    if (!entry.finished && entry.owner == owner) Finish(entry);
  }
  --depth;
}

void TaskScheduler::StopAll() {
  ++depth;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i]->finished) Finish(*entries[i]);
  --depth;
  if (depth == 0) Compact();
}

bool TaskScheduler::IsRunning(uint64_t id) const {
  Entry* entry = FindEntry(id);
  return entry && !entry->finished;
}

size_t TaskScheduler::ChildRecordCount(uint64_t id) const {
  Entry* entry = FindEntry(id);
  return entry ? entry->children.size() : 0;
}

size_t TaskScheduler::RunningCount() const {
  return std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->finished; });
}

bool TaskScheduler::IsDue(const Entry& entry, int64_t frame, double time, double realtime) const {
  if (entry.finished || entry.running || !entry.handle) return false;
  const WaitRequest& wait = entry.handle.promise().wait;
  // With wait.frame at 10 the earliest resume is in frame 11, even if the time has passed or the
  // condition already holds.
  if (wait.frame >= frame) return false;  // began waiting in this frame's pass
  switch (wait.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time >= wait.until;
    case WaitKind::SecondsRealtime: return realtime >= wait.until;
    case WaitKind::Until: return !wait.condition || wait.condition();
    // Finish normally resumes waiters itself; this catches a wait on a task that had already ended
    // when the wait was registered.
    case WaitKind::Task: return !IsRunning(wait.taskId);
    case WaitKind::None: return true;
    case WaitKind::EndOfFrame: return false;
  }
  return false;
}

void TaskScheduler::ResumeFrame(int64_t frame, double time, double realtime) {
  ++depth;
  size_t count = entries.size();  // tasks started during this pass already ran
  for (size_t i = 0; i < count && i < entries.size(); ++i) {
    Entry& entry = *entries[i];
    if (IsDue(entry, frame, time, realtime)) Resume(entry);
  }
  --depth;
  Compact();
}

void TaskScheduler::ResumeEndOfFrame(int64_t frame) {
  ++depth;
  size_t count = entries.size();
  for (size_t i = 0; i < count && i < entries.size(); ++i) {
    Entry& entry = *entries[i];
    if (entry.finished || entry.running || !entry.handle) continue;
    const WaitRequest& wait = entry.handle.promise().wait;
    // Equality counts here, unlike in IsDue: a wait begun in frame 10 can end in that frame's
    // closing pass.
    if (wait.kind == WaitKind::EndOfFrame && wait.frame <= frame) Resume(entry);
  }
  --depth;
  Compact();
}

void TaskScheduler::Compact() {
  // Erasing during a nested call would destroy entries that outer loops, Resume or Finish still
  // refer to.
  if (depth != 0) return;
  std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; });
  std::erase_if(waiters, [this](const auto& pair) { return !IsRunning(pair.first); });
}

}  // namespace engine
