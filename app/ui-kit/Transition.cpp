/*
 * Starts the linked player's clip, or does nothing without a player.
 */
#include "app/ui-kit/Transition.h"

void Transition::OnTransition() {
  if (auto* player = animClip.Get()) player->Play();
}
