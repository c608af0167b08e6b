/*
 * Serves all time queries from one shared State, created on first use, and limits values as they
 * are set.
 */
#include "engine/core/time.h"

namespace engine {

Time::State& Time::Current() {
  static State state;
  return state;
}

// Inside a fixed step this is the fixed length, so the same movement code suits both kinds of
// update.
float Time::DeltaTime() {
  const State& s = Current();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::TimeSinceStart() { return static_cast<float>(Current().time); }
double Time::UnscaledTimeSinceStart() { return Current().unscaledTime; }
float Time::FixedDeltaTime() { return Current().fixedDeltaTime; }
// Zero, negative and NaN input all become 0.0001, so the step stays positive.
void Time::SetFixedDeltaTime(float seconds) { Current().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f; }
float Time::TimeScale() { return Current().timeScale; }
void Time::SetTimeScale(float scale) { Current().timeScale = scale < 0 ? 0 : scale; }
int64_t Time::FrameCount() { return Current().frameCount; }

}  // namespace engine
