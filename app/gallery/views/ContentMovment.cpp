/*
 * Glides a horizontal scroll view towards one end when an arrow asks for it, using one named task
 * per component.
 */
#include "app/gallery/views/ContentMovment.h"

#include "engine/core/time.h"
#include "engine/ui/scroll_rect.h"

namespace {
constexpr const char* kSnapTask = "SnapTo";
constexpr int kSnapFrames = 50;
}  // namespace

void ContentMovment::Awake() {
  if (auto* scroll = GetComponent<engine::ui::ScrollRect>()) myScrol = scroll->GetRef<engine::ui::ScrollRect>();
}

void ContentMovment::Right() {
  // Ends a glide still running, so quick presses do not add up their speeds.
  StopTask(kSnapTask);
  engine::ui::ScrollRect* scroll = myScrol.Get();
  if (scroll && scroll->HorizontalNormalizedPosition() < 0.9f) StartTask(SnapTo(speed), kSnapTask);
}

void ContentMovment::Left() {
  StopTask(kSnapTask);
  engine::ui::ScrollRect* scroll = myScrol.Get();
  if (scroll && scroll->HorizontalNormalizedPosition() > 0.1f) StartTask(SnapTo(-speed), kSnapTask);
}

// The sign of pos gives the direction and its size the speed per second: 3 at 60 frames a second
// moves 0.05 each frame. The scroll view is looked up anew each frame, and the glide ends if it is
// gone.
engine::Task ContentMovment::SnapTo(float pos) {
  for (int i = 0; i < kSnapFrames; ++i) {
    engine::ui::ScrollRect* scroll = myScrol.Get();
    if (!scroll) co_return;
    scroll->SetHorizontalNormalizedPosition(scroll->HorizontalNormalizedPosition() + pos * engine::Time::DeltaTime());
    co_await engine::EndOfFrame();
  }
}
