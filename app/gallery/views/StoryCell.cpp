/*
 * Fills one row of the story list from a category record and keeps its icon current. SetItemData
 * stores the record, draws the icon, name and count, then subscribes to the record's icon changes,
 * each of which runs ShowIcon again. A press hands the stored record to whatever callback the list
 * installed.
 */
#include "app/gallery/views/StoryCell.h"

#include <charconv>

#include "app/common/Translate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {
// "{0} pictures" in the player's language for the catalogue's count; a count that is not
// a number is shown as it came.
std::string PictureCountText(const std::string& total) {
  unsigned long count = 0;
  auto [end, error] = std::from_chars(total.data(), total.data() + total.size(), count);
  // from_chars stops at the first character that is not a digit, so "12a" yields 12 with end short
  // of the text; the second test catches that.
  if (error != std::errc() || end != total.data() + total.size()) return total;
  return TrN("{0} picture", "{0} pictures", count);
}
}  // namespace

void StoryCell::SetItemData(CategoryPtr value, int index) {
  category = std::move(value);
  row = index;
  if (category) Object()->SetName("Story_" + category->cid);  // found by scripts
  ShowIcon();
  if (engine::ui::Text* title = txtTitle.Get()) title->SetText(category ? category->category_name : std::string());
  if (engine::ui::Text* count = txtDescription.Get())
    count->SetText(category ? PictureCountText(category->total_wallpaper) : std::string());
  // Reset before the null return, so a row bound to no story holds no subscription to the story it
  // showed before.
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
