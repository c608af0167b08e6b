#pragma once

#include "engine/core/component.h"

// The rating prompt panel: "yes" goes to the store page and never asks again, "no"
// closes the panel.
class RateUI : public engine::Component {
 public:
  void Yes();
  void No();
};
