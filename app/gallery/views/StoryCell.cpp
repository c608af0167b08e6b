#include "app/gallery/views/StoryCell.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void StoryCell::SetItemData(CategoryPtr value, int index) {
  category = std::move(value);
  row = index;
  if (category) Object()->SetName("Story_" + category->cid);  // found by scripts
  ShowIcon();
  if (engine::ui::Text* title = txtTitle.Get()) title->SetText(category ? category->category_name : std::string());
  if (engine::ui::Text* count = txtDescription.Get())
    count->SetText(category ? category->total_wallpaper + " pictures" : std::string());
  iconSubscription.Reset();
  if (!category) return;
  engine::Ref<StoryCell> self = GetRef<StoryCell>();
  iconSubscription = category->OnIconChanged.Add([self] {
    engine::Log::Info("Category_OnIconChanged");
    if (StoryCell* cell = self.Get()) cell->ShowIcon();
  });
}

void StoryCell::ShowIcon() {
  engine::ui::Image* icon = imgIcon.Get();
  if (!icon || !category) return;
  icon->SetSprite(category->Icon());
  icon->SetEnabled(category->Icon() != nullptr);
}

void StoryCell::OnPress() {
  if (onPress) onPress(category);
}
