#pragma once

#include "app/catalogue/records/Category.h"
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

 protected:
  void OnDestroy() override { iconSubscription.Reset(); }

 private:
  void Style(bool highlighted);
  engine::Subscription iconSubscription;
};
