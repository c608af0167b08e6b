/*
 * Holds named one-shot calls in a single vector and runs those whose time has come. Cancelling
 * only flags an entry; RunDue erases the flagged ones after its pass, so a running call may cancel
 * others without shifting the indices being walked.
 */
#include "engine/core/delayed_calls.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

DelayedCalls::Id DelayedCalls::Start(const Component* owner, LifeToken ownerLife, std::string name,
                                     float delaySeconds, std::function<void()> call, bool unscaled) {
  // The due time is absolute on the chosen clock, and a negative delay counts as zero: at 10.0
  // with a delay of 2.5 the call is due at 12.5.
  double now = unscaled ? Time::UnscaledTimeSinceStart() : Time::TimeSinceStart();
  Call entry{nextId++, owner, ownerLife, std::move(name), now + std::max(0.0f, delaySeconds),
             unscaled, std::move(call)};
  calls.push_back(std::move(entry));
  return {calls.back().id};
}

void DelayedCalls::Cancel(Id id) {
  for (auto& c : calls)
    if (c.id == id.value) c.cancelled = true;
}

void DelayedCalls::Cancel(const Component* owner, std::string_view name) {
  for (auto& c : calls)
    if (c.owner == owner && c.name == name) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Component* owner) {
  for (auto& c : calls)
    if (c.owner == owner) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Component* owner, std::string_view name) const {
  return std::any_of(calls.begin(), calls.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == owner && c.name == name && (c.ownerLife.Empty() || c.ownerLife.Alive());
  });
}

bool DelayedCalls::IsPending(Id id) const {
  return std::any_of(calls.begin(), calls.end(), [&](const Call& c) { return !c.cancelled && c.id == id.value; });
}

void DelayedCalls::RunDue(double time, double realtime) {
  // Calls started while running wait for a later pass; due calls run in start order.
  size_t count = calls.size();
  // The second bound covers a call that clears the list while it runs.
  for (size_t i = 0; i < count && i < calls.size(); ++i) {
    Call& c = calls[i];
    if (c.cancelled) continue;
    if (!c.ownerLife.Empty() && !c.ownerLife.Alive()) {
      c.cancelled = true;
      continue;
    }
    if ((c.unscaled ? realtime : time) < c.due) continue;
    // Flagged before it runs, so inside the call its own entry no longer reads as pending and the
    // name can be started again.
    c.cancelled = true;
    std::function<void()> fn = std::move(c.fn);  // calls may grow while fn runs
    fn();
  }
  std::erase_if(calls, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
