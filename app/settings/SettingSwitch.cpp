/*
 * Paints a settings switch from its state label's text, checked each frame, moving the knob and
 * recolouring the track only when the state changes.
 */
#include "app/settings/SettingSwitch.h"

#include "app/ui-kit/DesignTokens.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void SettingSwitch::SetOn(bool value) {
  // drawn lets the first call through, so a switch that starts off is painted too.
  if (drawn && value == on) return;
  on = value;
  drawn = true;
  if (engine::ui::Image* t = track.Get()) t->color = on ? DesignTokens::Accent() : DesignTokens::Line();
  if (engine::ui::Image* k = knob.Get()) {
    // The knob's centre one radius in from the track's left or right end.
    constexpr float travel = (DesignTokens::kSwitchWidth - DesignTokens::kSwitchHeight) * 0.5f;
    k->GetRectTransform()->SetAnchoredPosition({on ? travel : -travel, 0});
  }
}

void SettingSwitch::Update() {
  if (engine::ui::Text* label = stateLabel.Get()) SetOn(label->GetText() == onText);
}
