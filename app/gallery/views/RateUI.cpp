/*
 * Closes the rating prompt on either answer; yes then calls OnRateApp.
 */
#include "app/gallery/views/RateUI.h"

#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"

void RateUI::Yes() {
  Object()->SetActive(false);
  SVG::Utils::OnRateApp();
}

void RateUI::No() { Object()->SetActive(false); }
