#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The switch drawn on a settings row: a track that is accent-coloured when on and a knob
// at its right end, grey with the knob at the left when off. It follows the row's state
// label, which the settings screen writes (its one record of each setting's state): on
// while that label reads onText.
class SettingSwitch : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> stateLabel;
  engine::Ref<engine::ui::Image> track;
  engine::Ref<engine::ui::Image> knob;
  std::string onText;

  bool IsOn() const { return on; }
  void SetOn(bool value);

 protected:
  void Update() override;

 private:
  bool on = false;
  bool drawn = false;
};
