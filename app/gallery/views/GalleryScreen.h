#pragma once

#include <chrono>

#include "app/gallery/views/PullToRefresh.h"
#include "app/ui-kit/AScreen.h"
#include "engine/core/event.h"

#include <vector>

class RecentScreen;
namespace engine::ui {
class RecyclingListView;
class RectTransform;
class Text;
}  // namespace engine::ui

// The main screen of the main part. It hosts the recent panel (latest, daily and
// freestyle lists), the category panel (the grid of the current category) and the story
// panel, with the player's works panel beside them; opens the category drawer, refreshes
// the category grid when pulled down, confirms a reset of all artworks and now and then
// asks the player to rate the app.
class GalleryScreen : public AScreen {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  engine::Ref<engine::GameObject> textInternet;
  engine::Ref<engine::ui::RectTransform> categoryContainer;
  engine::Ref<engine::GameObject> ScreenRecent;
  engine::Ref<engine::GameObject> ScreenGallery;
  engine::Ref<engine::GameObject> StoryScreen;
  engine::Ref<engine::GameObject> rateScreen;
  engine::Ref<engine::GameObject> refreshIndicator;  // "Refreshing…" while a pull waits
  // The player's works panel (reached from its tab).
  engine::Ref<engine::GameObject> ScreenMyWorks;
  engine::Ref<engine::ui::RecyclingListView> mListView;
  // The name of the current category over its grid, and the tab buttons in order
  // (latest, daily, freestyle, stories, my works).
  engine::Ref<engine::ui::Text> categoryTitle;
  std::vector<engine::Ref<engine::GameObject>> tabButtons;
  static inline int mItemCountPerRow = 2;
  int mListItemTotalCount = 0;
  bool isUpdating = false;

  void Show() override;
  void OnBack() override;
  // Fills row index of the category grid.
  void OnGetItemByIndex(engine::GameObject* row, int index);
  void ActivateCategories();
  void RefreshItems();
  // A push message's daily mode: the daily tab chosen and its grid loaded, from any panel.
  void ShowForcedDaily();
  void OnMenuPress();
  // Asks before resetting every artwork of the current mode (the settings' "Reset all").
  static void OnResetAllPress();
  void CheckToShowRatePop() { CheckToShowRatePop(std::chrono::system_clock::now()); }
  void CheckToShowRatePop(TimePoint now);

  // The gallery manager's refresh of the grid: the item total, the shown rows and the
  // row count.
  void SetItemTotal(int total);
  // Back to the first row of the category grid.
  void ResetGrid();

  // The tabs of the main part: each shows its panel and hides the others.
  void ShowLatestTab();
  void ShowDailyTab();
  void ShowFreestyleTab();
  void ShowStoriesTab();
  void ShowMyWorksTab();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The screen the screen manager shows as "GalleryScreen": only that one answers the
  // gallery manager's events.
  bool IsShownGallery() const;
  // A new list of the current category: the category panel, and the grid's item total
  // when the screen is in the scene.
  void ShowCategoryArts(int total);
  engine::Subscription categoryArts;
  engine::Subscription dailyForced;
  engine::Subscription categoryGridReset;
  // What a show does besides the base show: the current category's grid or story page,
  // the row count, the rating prompt.
  void ShowContent();
  bool shownOnce = false;
  PullToRefresh pull;
  void ShowOnly(engine::GameObject* panel, int tab);
  void ShowRecentTab(int tab, void (RecentScreen::*setMode)());
  // Accent face and white label for the tab at index (none for -1), the others plain.
  void HighlightTab(int tab);
  bool tabsStyled = false;
  void ShowCategoryTitle();
};
