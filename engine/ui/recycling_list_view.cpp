/*
 * Keeps a small pool of row objects and moves them along the content as the list scrolls.
 * SetRowCount sizes the content, then either resets or clamps the scroll position, and each path
 * ends in UpdateRows. UpdateRows works out the visible index range from the content's anchored y,
 * matches the pool size to it, hands free indices to free rows, and places and binds them. Nothing
 * is shown until createRow, the content and a viewport exist.
 */
#include "engine/ui/recycling_list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

ScrollRect* RecyclingListView::Scroll() const { return GetComponent<ScrollRect>(); }

void RecyclingListView::ResizeContent() {
  ScrollRect* scroll = Scroll();
  RectTransform* content = scroll ? scroll->Content() : nullptr;
  if (!content) return;
  // Spacing lies only between rows: 3 rows of 200 with spacing 10 and no padding give 620. The max
  // keeps an empty list from subtracting one gap.
  float height = paddingTop + paddingBottom + rowCount * rowHeight + std::max(0, rowCount - 1) * spacing;
  // Pinning the content to the top edge makes its anchored y equal the distance scrolled, which
  // UpdateRows relies on.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({content->SizeDelta().x, height});
  // Lay out at once, because SetRowCount reads the content's new size straight afterwards.
  if (GameObject* parent = content->Object()->Parent())
    if (auto* parentRect = parent->GetComponent<RectTransform>()) content->ApplyLayout(parentRect->GetRect());
}

void RecyclingListView::SetRowCount(int count, bool keepPosition) {
  rowCount = std::max(0, count);
  ResizeContent();
  if (!keepPosition) {
    Reset();
    return;
  }
  if (ScrollRect* scroll = Scroll(); scroll && scroll->Content()) {
    // Clamp a list that got shorter than where it was scrolled to.
    RectTransform* content = scroll->Content();
    float viewHeight = scroll->Viewport() ? scroll->Viewport()->Size().y : 0;
    float maxY = std::max(0.0f, content->Size().y - viewHeight);
    Vector2 p = content->AnchoredPosition();
    if (p.y > maxY) scroll->SetContentPosition({p.x, maxY});
  }
  UpdateRows(true);
}

void RecyclingListView::Refresh() { UpdateRows(true); }

void RecyclingListView::Reset() {
  if (ScrollRect* scroll = Scroll(); scroll && scroll->Content()) {
    scroll->StopMovement();
    Vector2 p = scroll->Content()->AnchoredPosition();
    bool v = scroll->vertical;
    // SetContentPosition ignores y while vertical is off, so the flag is raised for this move and
    // then restored.
    scroll->vertical = true;
    scroll->SetContentPosition({p.x, 0});
    scroll->vertical = v;
  }
  UpdateRows(true);
}

GameObject* RecyclingListView::RowAt(int index) const {
  for (const Row& r : rows)
    if (r.index == index) return r.object.Get();
  return nullptr;
}

void RecyclingListView::UpdateRows(bool rebindAll) {
  ScrollRect* scroll = Scroll();
  RectTransform* content = scroll ? scroll->Content() : nullptr;
  RectTransform* view = scroll ? scroll->Viewport() : nullptr;
  if (!content || !view || !createRow) return;
  // Rows whose object was destroyed elsewhere are dropped first, as the code below dereferences
  // each object.
  std::erase_if(rows, [](const Row& r) { return !r.object; });
  // At least 1, so that zero heights cannot cause a division by zero.
  float pitch = std::max(1.0f, rowHeight + spacing);
  float scrolled = content->AnchoredPosition().y;  // 0 at the top, growing downwards
  // With pitch 210, no padding, scrolled 430 and a view 600 high, first is 2 and visible is 3 + 1,
  // so rows 2 to 5 are shown. Stretching past the top gives a negative value, which becomes 0.
  int first = std::max(0, static_cast<int>(std::floor((scrolled - paddingTop) / pitch)));
  int visible = static_cast<int>(std::ceil(view->Size().y / pitch)) + 1;
  int last = std::min(rowCount, first + visible);  // one past
  // The pool depends on the view height and row count, not on the scroll position, so scrolling
  // alone creates and destroys no rows.
  size_t wanted = static_cast<size_t>(std::max(0, std::min(rowCount, visible)));
  while (rows.size() < wanted) {
    GameObject* row = createRow(content->Object());
    if (!row) return;
    rows.push_back({row->GetRef(), -1});
  }
  while (rows.size() > wanted) {
    GameObject::Destroy(rows.back().object.Get());
    rows.pop_back();
  }
  // Rows that still show an index in range keep it; the others take the free indices.
  std::vector<bool> taken(static_cast<size_t>(std::max(0, last - first)), false);
  for (Row& r : rows) {
    if (r.index >= first && r.index < last) taken[static_cast<size_t>(r.index - first)] = true;
    else r.index = -1;
  }
  int nextFree = first;
  for (Row& r : rows) {
    bool fresh = r.index < 0;
    if (fresh) {
      while (nextFree < last && taken[static_cast<size_t>(nextFree - first)]) ++nextFree;
      // Near the end of the list fewer indices may be left than rows. The surplus row is hidden
      // with index -1 and stays in the pool for scrolling back.
      if (nextFree >= last) {
        r.object->SetActive(false);
        continue;
      }
      r.index = nextFree;
      taken[static_cast<size_t>(nextFree - first)] = true;
    }
    GameObject* o = r.object.Get();
    if (!o->ActiveSelf()) o->SetActive(true);
    RectTransform* rt = RectTransform::Of(o);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, rowHeight});
    rt->SetAnchoredPosition({0, -(paddingTop + static_cast<float>(r.index) * pitch)});
    rt->ApplyLayout(content->GetRect());
    // Binding comes after placement, so bindRow sees the row active and at its final size. A row
    // that kept its index is not bound again unless rebindAll is set.
    if ((fresh || rebindAll) && bindRow) bindRow(o, r.index);
  }
}

}  // namespace engine::ui
