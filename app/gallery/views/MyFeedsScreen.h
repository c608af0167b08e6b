#pragma once

#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/component.h"

namespace engine::ui {
class RecyclingListView;
class RectTransform;
class Toggle;
}  // namespace engine::ui

// The player's works panel: numbered works in progress or finished, or freestyle works,
// chosen with two pairs of tabs. It shows the gallery manager's lists themselves.
class MyFeedsScreen : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> container;
  std::vector<engine::Ref<engine::ui::Toggle>> states;   // [0] numbered, [1] freestyle
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;  // [0] in progress, [1] finished
  engine::Ref<engine::ui::RecyclingListView> mListView;
  engine::Ref<engine::GameObject> emptyState;  // shown over an empty list: a line and "Go to Latest"
  static inline int mItemCountPerRow = 2;
  int mListItemTotalCount = 0;
  // One of the gallery manager's works lists (null until the first choice).
  const HDWallpaperList* displayData = nullptr;

  void ActivateContent(bool isActive);
  void SetBasicMode();
  void SetFreestyleMode();
  void SetCurrentdWorks();
  void SetFinishedWorks();
  void UpdateUI(bool isCompleted);
  void OnGetItemByIndex(engine::GameObject* row, int index);

 protected:
  void Awake() override;

 private:
  static void Choose(const std::vector<engine::Ref<engine::ui::Toggle>>& pair, int chosen);
};
