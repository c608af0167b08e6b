// Runs an AnimatorController on its object: triggers set with SetTrigger are taken by
// the next Update that finds a transition for them (and stay set until then); the
// current state's clip plays with game time and stateEnded is raised when it ends.
// Enabling the object starts at the default state.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/animator_controller.h"

namespace engine::ui {

class Animator : public Component {
 public:
  void SetController(std::shared_ptr<AnimatorController> value);
  const std::shared_ptr<AnimatorController>& Controller() const { return controller; }
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool IsTriggerSet(const std::string& trigger) const { return triggers.count(trigger) > 0; }
  // The state on layer 0 (the only layer).
  const std::string& CurrentStateName(int layer = 0) const;
  bool IsInState(const std::string& state, int layer = 0) const { return CurrentStateName(layer) == state; }
  // Time in the current state divided by its clip's length (1 once ended).
  float NormalizedTime() const;
  // Moves to a state now, from the beginning of its clip.
  void Play(const std::string& state);

  Event<const std::string&> stateEnded;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Enter(const AnimatorController::State* state);

  std::shared_ptr<AnimatorController> controller;
  std::set<std::string> triggers;
  std::string current;
  float time = 0;
  bool ended = false;
};

}  // namespace engine::ui
