/*
 * Recomputes the row and the content width every frame, after the Update calls, so changes of
 * order or visibility need no notification.
 */
#include "app/coloring/views/PaletteStripLayout.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

using engine::ui::RectTransform;

void PaletteStripLayout::Arrange() {
  engine::GameObject* content = Object();
  int placed = 0;
  for (size_t i = 0; i < content->ChildCount(); ++i) {
    engine::GameObject* child = content->Child(i);
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    RectTransform* rt = RectTransform::Of(child);
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With the defaults the centres fall at 134, 330 and so on; two children make the content 464
    // wide.
    rt->SetAnchoredPosition({padding + spacing * (static_cast<float>(placed) + 0.5f), 0});
    ++placed;
  }
  RectTransform* own = RectTransform::Of(content);
  own->SetSizeWithCurrentAnchors(0, padding * 2 + spacing * static_cast<float>(placed));
}

void PaletteStripLayout::LateUpdate() { Arrange(); }
