/*
 * Lays out the freestyle categories side by side, rebuilding them from the gallery's list on
 * enabling and on each fetch while enabled.
 */
#include "app/gallery/views/FreestyleCategoryStrip.h"

#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/CategoryCell.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/rect_transform.h"

void FreestyleCategoryStrip::OnEnable() {
  engine::Ref<FreestyleCategoryStrip> self = GetRef<FreestyleCategoryStrip>();
  listSubscription = MPEvents::OnCategoryFreestyleListFetched.Add([self](const CategoryList&) {
    if (FreestyleCategoryStrip* strip = self.Get()) strip->Rebuild();
  });
  // Shows the categories already loaded, for which no further event may come.
  Rebuild();
}

void FreestyleCategoryStrip::Rebuild() {
  engine::GameObject* row = content.Get();
  if (!row) return;
  for (size_t i = 0; i < row->ChildCount(); ++i) engine::GameObject::Destroy(row->Child(i));
  const CategoryList& categories = GalleryManager::Instance()->categoriesFreestyle;
  // x is the next cell's left edge. With the defaults, three categories stand at 20, 340 and 660,
  // and x ends at 980, which becomes the content's width with a margin of 20 at the right.
  float x = spacing;
  int index = 0;
  for (const CategoryPtr& category : categories) {
    // A null entry takes neither space nor an index, so the cells stay adjacent.
    if (!category) continue;
    engine::GameObject* cell = engine::Resources::Instantiate(cellTemplate, row);
    if (!cell) return;
    engine::ui::RectTransform::Of(cell)->SetAnchoredPosition({x, 0});
    cell->GetComponent<CategoryCell>()->SetItemData(category, index++);
    x += cellWidth + spacing;
  }
  auto* rect = engine::ui::RectTransform::Of(row);
  rect->SetSizeDelta({x, rect->SizeDelta().y});
}
