#pragma once

#include "engine/core/component.h"
#include "engine/ui/animation_player.h"

// Plays an object's animation on request (bound to interface events).
class Transition : public engine::Component {
 public:
  engine::Ref<engine::ui::AnimationPlayer> animClip;
  // Plays the player's default clip.
  void OnTransition();
};
