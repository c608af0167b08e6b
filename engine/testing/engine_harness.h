// engine/testing: an engine on a manual clock for tests. Frames advance by a fixed
// step, so "run 3.5 seconds of frames" is exact and repeatable.
#pragma once

#include <functional>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

class EngineHarness {
 public:
  explicit EngineHarness(double frameSeconds = 1.0 / 60.0) : engine(clock), frameStep(frameSeconds) {
    engine.Step();  // the first frame has zero elapsed time
  }

  Engine& GetEngine() { return engine; }
  ManualClock& GetClock() { return clock; }

  // Advances the clock by one frame step and runs a frame.
  void Step() {
    clock.Advance(frameStep);
    engine.Step();
  }
  // Runs a frame that took this many seconds.
  void StepSeconds(double seconds) {
    clock.Advance(seconds);
    engine.Step();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // Runs frames until at least this many seconds of clock time have passed.
  void RunFor(double seconds) {
    double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) Step();
  }
  // Runs frames until the condition holds or maxFrames have run; returns whether it held.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames = 10000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

 private:
  ManualClock clock;
  Engine engine;
  double frameStep;
};

}  // namespace engine
