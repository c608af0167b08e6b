#include "engine/ui/back_key.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine::ui {
namespace {
// The frame the key counts for, and the engine's run: a press left over from an
// engine that has gone must not count in the next one's frame of the same number.
int64_t downFrame = -1;
uint64_t downRun = 0;

uint64_t CurrentRun() {
  Engine* e = Engine::InstanceOrNull();
  return e ? e->RunId() : 0;
}
}  // namespace

void BackKey::Report() {
  Engine* e = Engine::InstanceOrNull();
  downFrame = Time::FrameCount() + (e && e->InFrame() ? 0 : 1);
  downRun = CurrentRun();
}

bool BackKey::WentDown() { return downFrame == Time::FrameCount() && downRun == CurrentRun(); }

}  // namespace engine::ui
