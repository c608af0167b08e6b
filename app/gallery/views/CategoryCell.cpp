/*
 * Shows one category in a row that may be reused for another, and turns a press into the gallery's
 * current category. Binding compares the category with the gallery's current one to choose the
 * highlight, and highlighting a cell clears the other active ones. A press updates the gallery
 * first and raises the events afterwards, so listeners already see the new category.
 */
#include "app/gallery/views/CategoryCell.h"

#include "app/gallery/GalleryManager.h"
#include "app/persistence/Utils.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void CategoryCell::SetItemData(CategoryPtr value, int index) {
  category = std::move(value);
  row = index;
  // Rows are named after what they show, so scripts find them ("press Category_3").
  if (category) Object()->SetName("Category_" + category->cid);
  UpdateIcon();
  if (engine::ui::Text* title = txtTitle.Get()) title->SetText(category ? category->category_name : std::string());
  // Drops the subscription to the category shown before, whose icon change would otherwise still
  // refresh this row.
  iconSubscription.Reset();
  if (category) {
    engine::Ref<CategoryCell> self = GetRef<CategoryCell>();
    iconSubscription = category->OnIconChanged.Add([self] {
      if (CategoryCell* cell = self.Get()) cell->UpdateIcon();
    });
  }
  // Both branches are needed because a reused row may still carry the highlight of its former
  // category.
  if (category && category->cid == GalleryManager::Instance()->currentCategory) Highlight();
  else UnHighlight();
}

void CategoryCell::UpdateIcon() {
  engine::ui::Image* icon = imgIcon.Get();
  if (!icon || !category) return;
  icon->SetSprite(category->Icon());
  // An icon still downloading leaves the slot empty rather than a white square.
  icon->SetEnabled(category->Icon() != nullptr);
}

void CategoryCell::Style(bool highlighted) {
  engine::Color accent = SVG::Utils::GetColorFromHex("#C17DC8");
  if (engine::ui::Image* back = backGroundImg.Get()) back->color = highlighted ? accent : engine::Color::White();
  if (engine::ui::Text* title = txtTitle.Get()) title->color = highlighted ? engine::Color::White() : accent;
}

void CategoryCell::Highlight() {
  isActive = true;
  Style(true);
  UnHighlightOther();
}

void CategoryCell::UnHighlight() {
  isActive = false;
  Style(false);
}

// Searches the scenes' cells, so the drawer and the strip do not each keep a highlight.
void CategoryCell::UnHighlightOther() {
  for (CategoryCell* other : engine::Engine::Instance().Scenes().FindObjectsOfType<CategoryCell>())
    if (other != this && other->isActive) other->UnHighlight();
}

void CategoryCell::OnPress() {
  // Pressing the current category again does nothing: no new arts and no events.
  if (isActive || !category) return;
  Highlight();
  GalleryManager* gallery = GalleryManager::Instance();
  gallery->currentCategory = category->cid;
  eState state = gallery->CurrentState();
  if (state == eState::Basic || state == eState::Freestyle) {
    gallery->UpdateArtsByCategory(category->cid);
    gallery->GetArtsByCurrentCat();
  }
  OnCategoryPressed.Raise(state);
  OnCategoryGridReset.Raise();
}
