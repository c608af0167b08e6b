// Calls run once after a delay, by name (what Component::Invoke uses). The frame loop
// runs due calls after the per-frame tasks; a call whose owner is destroyed is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/weak_ref.h"

namespace engine {

class Component;

class DelayedCalls {
 public:
  struct Id {
    uint64_t value = 0;
  };

  Id Start(const Component* owner, LifeToken ownerLife, std::string name, float delaySeconds,
           std::function<void()> call, bool unscaled = false);
  void Cancel(Id id);
  void Cancel(const Component* owner, std::string_view name);
  void CancelAll(const Component* owner);
  bool IsPending(const Component* owner, std::string_view name) const;
  bool IsPending(Id id) const;
  void RunDue(double time, double realtime);
  void Clear() { calls.clear(); }

 private:
  struct Call {
    uint64_t id;
    const Component* owner;
    LifeToken ownerLife;
    std::string name;
    double due;
    bool unscaled;
    std::function<void()> fn;
    bool cancelled = false;
  };
  std::vector<Call> calls;
  uint64_t nextId = 1;
};

}  // namespace engine
