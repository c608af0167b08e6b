#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

// The freestyle category strip of the recent panel: one category cell per freestyle
// category in a horizontal row, rebuilt whenever the freestyle category list arrives.
class FreestyleCategoryStrip : public engine::Component {
 public:
  engine::Ref<engine::GameObject> content;
  std::string cellTemplate;
  float cellWidth = 300;
  float spacing = 20;

  void Rebuild();

 protected:
  void OnEnable() override;
  void OnDisable() override { listSubscription.Reset(); }

 private:
  engine::Subscription listSubscription;
};
