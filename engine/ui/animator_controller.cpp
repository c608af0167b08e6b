/*
 * Holds states and transitions as plain lists linked by name. Names are resolved only on lookup,
 * so transitions may be added before the states they mention.
 */
#include "engine/ui/animator_controller.h"

namespace engine::ui {

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip,
                                                 std::string next) {
  // The name must be copied before the next line moves it away.
  if (states.empty()) defaultState = name;
  states.push_back({std::move(name), std::move(clip), std::move(next)});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string trigger, std::string to) {
  transitions.push_back({std::move(from), std::move(trigger), std::move(to)});
  return *this;
}

// The first of several equal names wins. The pointer refers into the vector, so a later AddState
// can invalidate it.
const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
  for (const State& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// The first match in order of adding decides. If its target state is unknown the result is null,
// with no further transitions tried.
const AnimatorController::State* AnimatorController::Follow(const std::string& from, const std::string& trigger) const {
  // Transitions from the named state win over any-state transitions.
  for (const Transition& t : transitions)
    if (t.from == from && t.trigger == trigger) return FindState(t.to);
  for (const Transition& t : transitions)
    if (t.from.empty() && t.trigger == trigger) return FindState(t.to);
  return nullptr;
}

}  // namespace engine::ui
