// The states of an animator and how it moves between them: a trigger moves from a
// state (or from any state, from = "") to another; a state with a next state moves on
// by itself when its clip ends (a state without a clip ends at once).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/animation_clip.h"

namespace engine::ui {

class AnimatorController {
 public:
  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    std::string next;
  };
  struct Transition {
    std::string from;
    std::string trigger;
    std::string to;
  };

  static std::shared_ptr<AnimatorController> Create() { return std::make_shared<AnimatorController>(); }

  // The first state added is the default state.
  AnimatorController& AddState(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, std::string next = {});
  AnimatorController& AddTransition(std::string from, std::string trigger, std::string to);
  const State* FindState(const std::string& name) const;
  // The state a trigger leads to from a state; null when it leads nowhere.
  const State* Follow(const std::string& from, const std::string& trigger) const;
  const std::string& DefaultState() const { return defaultState; }
  const std::vector<State>& States() const { return states; }

 private:
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::string defaultState;
};

}  // namespace engine::ui
