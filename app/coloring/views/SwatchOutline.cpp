/*
 * Decides by weighted brightness whether a swatch needs its grey disc, and switches the disc to
 * match.
 */
#include "app/coloring/views/SwatchOutline.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

bool SwatchOutline::Needed(engine::Color color) {
  // Yellow reaches 0.93 and is outlined; pure green stays at 0.72 and is not.
  return 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b >= 0.85f;
}

engine::Color SwatchOutline::Color() { return {0.78f, 0.75f, 0.82f, 1}; }

void SwatchOutline::Apply(const engine::Ref<engine::ui::Image>& outline, engine::Color swatch) {
  engine::ui::Image* image = outline.Get();
  if (!image) return;
  bool needed = Needed(swatch);
  if (image->Object()->ActiveSelf() != needed) image->Object()->SetActive(needed);
}
