#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

// Marks a number label object with the shape it labels, so the label of a shape can be
// found (hint focus) and removed (fill).
class NumberReference : public engine::Component {
 public:
  int Id = -1;  // the shape number of the labelled shape

  // A label's box in SVG user units (its rectangle's size).
  static engine::Vector2 BoxSize(const engine::GameObject& label) {
    auto* rect = label.GetComponent<engine::ui::RectTransform>();
    return rect ? rect->SizeDelta() : engine::Vector2{};
  }
};
