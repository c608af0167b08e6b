#pragma once

#include "app/coloring/PicturePointer.h"
#include "engine/core/component.h"
#include "engine/ui/pointer_handlers.h"

// The palette strip's drag flag: true from the beginning to the end of a drag on the
// strip. The press and paint handlers of the picture ignore the pointer meanwhile. It
// sits on the strip's scroll view object, which receives the same drag events.
class PaletteScroll : public engine::Component,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
 public:
  // The flag itself is the picture pointer's, which the press and paint tests read.
  static inline bool& IsDragging = PicturePointer::paletteDragging;

  void OnBeginDrag(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnEndDrag(engine::ui::PointerEventData& data) override;

 protected:
  // A strip switched off in mid-drag never sees the drag end.
  void OnDisable() override;
};
