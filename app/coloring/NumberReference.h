#pragma once

#include "engine/core/component.h"

// Marks a number label object with the shape it labels, so the label of a shape can be
// found (hint focus) and removed (fill).
class NumberReference : public engine::Component {
 public:
  int Id = -1;  // the shape number of the labelled shape
};
