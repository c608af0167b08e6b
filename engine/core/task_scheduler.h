// Runs the tasks of all components. Owned by the Engine; the frame loop calls
// ResumeFrame() after the per-frame callbacks and ResumeEndOfFrame() after rendering.
// Game code starts and stops its tasks through its Component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {

class Component;

class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts the task (runs it to its first wait). owner may be null for engine tasks.
  TaskHandle Start(Component* owner, LifeToken ownerLife, Task task, std::string name,
                   uint64_t parentId = 0);
  // Starts a task under the same owner as the running task parentId (co_await Task).
  TaskHandle StartChildOf(uint64_t parentId, Task task);
  void Stop(uint64_t id);
  void StopByName(const Component* owner, std::string_view name);
  void StopAllOf(const Component* owner);
  void StopAll();
  bool IsRunning(uint64_t id) const;
  size_t RunningCount() const;
  // The child tasks task id keeps a record of: only those still running, so a task that
  // awaits one child after another does not grow; 0 for an unknown task.
  size_t ChildRecordCount(uint64_t id) const;

  void ResumeFrame(int64_t frame, double time, double realtime);
  void ResumeEndOfFrame(int64_t frame);

 private:
  struct Entry {
    uint64_t id = 0;
    uint64_t parentId = 0;
    std::string name;
    const Component* owner = nullptr;
    LifeToken ownerLife;
    Task::Handle handle;
    bool running = false;
    bool finished = false;
    std::vector<uint64_t> children;  // tasks started by co_await inside this one
  };

  Entry* FindEntry(uint64_t id) const;
  void Resume(Entry& entry);
  void Finish(Entry& entry);
  bool IsDue(const Entry& entry, int64_t frame, double time, double realtime) const;
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries;  // in start order, so ids are sorted
  std::unordered_map<uint64_t, std::vector<uint64_t>> waiters;  // awaited id -> waiting ids
  std::unordered_map<const Component*, int> liveByOwner;        // skips owners without tasks
  uint64_t nextId = 1;
  int depth = 0;  // nesting of Resume calls; compaction waits until it is 0
};

}  // namespace engine
