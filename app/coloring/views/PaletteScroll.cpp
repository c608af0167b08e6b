/*
 * The drag flag is static, so it is shared by all strips, and disabling any of them clears it.
 */
#include "app/coloring/views/PaletteScroll.h"

void PaletteScroll::OnBeginDrag(engine::ui::PointerEventData&) { IsDragging = true; }

void PaletteScroll::OnDrag(engine::ui::PointerEventData&) {}

void PaletteScroll::OnEndDrag(engine::ui::PointerEventData&) { IsDragging = false; }

void PaletteScroll::OnDisable() { IsDragging = false; }
