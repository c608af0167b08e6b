// A module's hook into the frame (input reading, physics sync, rendering). Systems run
// in ascending order of their priority within each phase of the frame.
#pragma once

namespace engine {

class EngineSystem {
 public:
  explicit EngineSystem(int priority = 0) : priority(priority) {}
  virtual ~EngineSystem() = default;
  int Priority() const { return priority; }

  virtual void BeginFrame() {}  // phase 1: read input
  virtual void FixedStep() {}   // phase 2: after each physics step's callbacks
  virtual void Render() {}      // phase 5: every enabled camera draws
  virtual void EndFrame() {}    // after destroyed objects are removed

 private:
  int priority;
};

}  // namespace engine
