#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

// A toast that shows itself and closes after delayToClose seconds (it confirms that a
// picture was saved to the device gallery). It stays in its scene and is only
// activated and deactivated.
class UINotification : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> txtMsg;
  float delayToClose = 2.0f;

  void OnShow();
  void OnClickClose();

 protected:
  void OnEnable() override;

 private:
  engine::Task CloseLater();
};
