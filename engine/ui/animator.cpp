/*
 * Drives one current state of a shared controller. Each Update first tries the pending triggers,
 * then advances and samples the current clip, then handles its end; every state change goes
 * through Enter, which restarts the clock and applies the clip's first pose.
 */
#include "engine/ui/animator.h"

#include "engine/core/time.h"

namespace engine::ui {

// While the component is inactive the controller is only stored, and OnEnable enters the default
// state later.
void Animator::SetController(std::shared_ptr<AnimatorController> value) {
  controller = std::move(value);
  if (controller && IsActiveAndEnabled()) Enter(controller->FindState(controller->DefaultState()));
}

void Animator::SetTrigger(const std::string& trigger) { triggers.insert(trigger); }
void Animator::ResetTrigger(const std::string& trigger) { triggers.erase(trigger); }

const std::string& Animator::CurrentStateName(int) const { return current; }

// A looping clip goes past 1: length 2 at time 5 gives 2.5. A missing or zero-length clip reports
// 1, which also avoids dividing by zero.
float Animator::NormalizedTime() const {
  const AnimatorController::State* s = controller ? controller->FindState(current) : nullptr;
  if (!s || !s->clip || s->clip->Length() <= 0) return 1.0f;
  return time / s->clip->Length();
}

void Animator::Play(const std::string& state) {
  if (controller) Enter(controller->FindState(state));
}

void Animator::OnEnable() {
  // Triggers set before enabling are discarded.
  triggers.clear();
  if (controller) Enter(controller->FindState(controller->DefaultState()));
}

// An unknown state is ignored and the current one keeps running.
void Animator::Enter(const AnimatorController::State* state) {
  if (!state) return;
  current = state->name;
  time = 0;
  ended = false;
  if (state->clip) state->clip->Sample(Object(), 0);
}

void Animator::Update() {
  if (!controller) return;
  // Triggers are tried in name order and at most one is taken per Update. The erase invalidates
  // the iterator, so the loop must stop there.
  for (auto it = triggers.begin(); it != triggers.end(); ++it)
    if (const auto* next = controller->Follow(current, *it)) {
      triggers.erase(it);
      Enter(next);
      break;
    }
  const AnimatorController::State* state = controller->FindState(current);
  if (!state) return;
  time += Time::DeltaTime();
  if (state->clip) state->clip->Sample(Object(), time);
  bool clipDone = !state->clip || (!state->clip->loop && time >= state->clip->Length());
  if (clipDone && !ended) {
    ended = true;
    // The handler may change current, so a copy is passed. If it moved to another state, the
    // automatic next step is skipped.
    std::string name = current;
    stateEnded.Raise(name);
    if (!state->next.empty() && current == name) Enter(controller->FindState(state->next));
  }
}

}  // namespace engine::ui
