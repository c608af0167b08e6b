#pragma once

#include <string>

#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/core/component.h"

namespace engine::ui {
class Image;
}

// One swatch of the freestyle palette strip: its colour and its selection mark. A
// press on it makes its colour the paint colour (when the finger lifts without having
// dragged the strip).
class FreeColor : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  engine::Ref<engine::ui::Image> active;  // the selection mark, shown while selected
  engine::Ref<engine::ui::Image> core;    // the colour over a grey disc, for light colours
  engine::Color myColor;

  // Sets the swatch up from a colour text without "#"; false (with a log line) when the
  // text is not a colour.
  bool Init(const std::string& _color);
  // Selects this swatch's colour.
  void OnClick();
  void Deactivate();

  void OnPointerClick(engine::ui::PointerEventData& data) override;
};
