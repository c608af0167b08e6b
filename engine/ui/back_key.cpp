#include "engine/ui/back_key.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine::ui {
namespace {
int64_t downFrame = -1;
}

void BackKey::Report() {
  Engine* e = Engine::InstanceOrNull();
  downFrame = Time::FrameCount() + (e && e->InFrame() ? 0 : 1);
}

bool BackKey::WentDown() { return downFrame == Time::FrameCount(); }

}  // namespace engine::ui
