/*
 * Plays the transition's clip on request, provided its reference still resolves.
 */
#include "app/scene-flow/views/Transition.h"

void Transition::OnTransition() {
  if (auto* player = animClip.Get()) player->Play();
}
