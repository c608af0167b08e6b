/*
 * Links co_await to the scheduler: an awaiter that suspends leaves a WaitRequest in the
 * coroutine's promise, which the scheduler reads to decide when to resume it. The wait functions
 * only fill in a request; its frame and deadline are set at the moment of suspension.
 */
#include "engine/core/task.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"

namespace engine {

// The exception ends here: the task counts as finished, and whoever awaits it resumes as after a
// normal return.
void Task::promise_type::unhandled_exception() noexcept {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("[Task] A task ended with an exception: ") + e.what());
  } catch (...) {
    Log::Error("[Task] A task ended with an unknown exception");
  }
}

bool TaskHandle::IsRunning() const {
  Engine* engine = Engine::InstanceOrNull();
  return engine && id && engine->Tasks().IsRunning(id);
}

// Returning false resumes the parent at once; without a scheduler the child does not run at all.
bool Task::Awaiter::await_suspend(Handle parent) {
  TaskScheduler* scheduler = parent.promise().scheduler;
  if (!scheduler) return false;
  TaskHandle child = scheduler->StartChildOf(parent.promise().id, std::move(*task));
  if (!child.IsRunning()) return false;  // finished synchronously: continue at once
  parent.promise().wait = {WaitKind::Task, 0, {}, child.id, Time::FrameCount()};
  return true;
}

void core::detail::WaitAwaiter::await_suspend(Task::Handle h) {
  request.frame = Time::FrameCount();
  // until arrives as a duration and becomes a deadline: Seconds(2) awaited at time 10 gives 12.
  if (request.kind == WaitKind::Seconds) request.until += Time::TimeSinceStart();
  if (request.kind == WaitKind::SecondsRealtime) request.until += Time::UnscaledTimeSinceStart();
  h.promise().wait = std::move(request);
}

core::detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame}}; }
core::detail::WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame}}; }
core::detail::WaitAwaiter Seconds(float seconds) { return {{WaitKind::Seconds, seconds}}; }
core::detail::WaitAwaiter SecondsRealtime(float seconds) { return {{WaitKind::SecondsRealtime, seconds}}; }
core::detail::WaitAwaiter Until(std::function<bool()> condition) {
  return {{WaitKind::Until, 0, std::move(condition)}};
}
// A handle that is empty or already finished is due in the next frame, as its id is not running.
core::detail::WaitAwaiter WaitFor(TaskHandle other) { return {{WaitKind::Task, 0, {}, other.id}}; }

}  // namespace engine
