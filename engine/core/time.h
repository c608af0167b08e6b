// The frame's time values (delta, scaled and unscaled time, fixed step, frame count),
// read by game code and written only by the engine's frame loop.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds the last frame took, scaled by TimeScale (inside a physics step: the step).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Scaled seconds since the engine started.
  static float TimeSinceStart();
  static double UnscaledTimeSinceStart();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale();
  static void SetTimeScale(float scale);
  static int64_t FrameCount();

 private:
  friend class Engine;
  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1.0f;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
  };
  static State& Current();
};

}  // namespace engine
