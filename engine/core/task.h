// Multi-frame tasks: C++20 coroutines owned by a component. A task runs synchronously
// until its first co_await, then the engine resumes it at the point of the frame its
// wait names. Disabling or destroying the owner ends its tasks.
//
//   engine::Task Fade() {
//     co_await engine::NextFrame();
//     co_await engine::Seconds(0.5f);
//     co_await engine::Until([this] { return ready; });
//     co_await Other();            // runs Other() as a child task and waits for it
//   }
//   StartTask(Fade(), "fade");
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class TaskScheduler;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, Task };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double until = 0;                  // Seconds, SecondsRealtime: resume time
  std::function<bool()> condition;   // Until
  uint64_t taskId = 0;               // Task: the awaited task
  int64_t frame = 0;                 // frame in which the wait began
};

// Identifies a started task; IsRunning() tells whether it still runs.
struct TaskHandle {
  uint64_t id = 0;
  bool IsRunning() const;
  explicit operator bool() const { return id != 0; }
};

// The coroutine type of every multi-frame task. Move-only; a Task that is never
// started is destroyed without running.
class Task {
 public:
  struct promise_type {
    WaitRequest wait;
    TaskScheduler* scheduler = nullptr;
    uint64_t id = 0;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle(h) {}
  Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle) handle.destroy();
  }

  Handle Release() { return std::exchange(handle, {}); }
  bool Valid() const { return static_cast<bool>(handle); }

  // Awaiting a Task starts it as a child of the awaiting task's owner.
  struct Awaiter {
    Task* task;
    bool await_ready() const noexcept { return !task->Valid(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{this}; }
  Awaiter operator co_await() & { return Awaiter{this}; }

 private:
  Handle handle;
};

namespace core::detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace core::detail

// Resume in the next frame, after the per-frame callbacks.
core::detail::WaitAwaiter NextFrame();
// Resume at the end of this frame, after rendering.
core::detail::WaitAwaiter EndOfFrame();
// Resume once this many seconds of scaled game time have passed.
core::detail::WaitAwaiter Seconds(float seconds);
// Resume once this many seconds of unscaled time have passed.
core::detail::WaitAwaiter SecondsRealtime(float seconds);
// Resume in the first frame (from the next on) in which the condition holds.
core::detail::WaitAwaiter Until(std::function<bool()> condition);
// Resume in the first frame in which another task is no longer running.
core::detail::WaitAwaiter WaitFor(TaskHandle other);

}  // namespace engine
