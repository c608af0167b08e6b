#pragma once

#include <functional>

#include "app/catalogue/records/Category.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// A story row of the story list: the story's icon, name and picture count; a press
// opens the story's page.
class StoryCell : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtDescription;
  CategoryPtr category;
  int row = 0;

  // What a press does, set by the list that binds the row (the story screen opens the
  // story's page); nothing when unset.
  std::function<void(const CategoryPtr&)> onPress;

  void SetItemData(CategoryPtr value, int index);
  void OnPress();

 protected:
  void OnDestroy() override { iconSubscription.Reset(); }

 private:
  void ShowIcon();
  engine::Subscription iconSubscription;
};
