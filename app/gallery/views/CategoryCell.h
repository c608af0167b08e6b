#pragma once

#include "app/catalogue/records/Category.h"
#include "app/common/GalleryMode.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// A category row of the drawer (and of the freestyle strip): the category's icon and name,
// highlighted while it is the current category; a press makes it current and fills the
// gallery's category grid.
class CategoryCell : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> backGroundImg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtTitle;
  CategoryPtr category;
  int row = 0;
  bool isActive = false;

  void SetItemData(CategoryPtr value, int index);
  void OnPress();
  void Highlight();
  void UnHighlight();
  void UnHighlightOther();
  void UpdateIcon();

  // Raised by a press that changes the current category, in this order (the drawer
  // closes before the grid goes back to its first row, as the screens expect):
  // OnCategoryPressed with the gallery mode (the drawer closes itself in basic mode),
  // then OnCategoryGridReset (the gallery screen shown resets its category grid).
  static inline engine::Event<eState> OnCategoryPressed;
  static inline engine::Event<> OnCategoryGridReset;

 protected:
  void OnDestroy() override { iconSubscription.Reset(); }

 private:
  void Style(bool highlighted);
  engine::Subscription iconSubscription;
};
