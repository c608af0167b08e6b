#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

class ColoringScreen;

// The tap-context box of the coloring screen. The screen shows and hides it on a timer;
// a tap on the box itself closes it at once.
class ContextBox : public engine::Component {
 public:
  engine::Ref<ColoringScreen> screen;

  void HideContextBox();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription clickListener;
};
