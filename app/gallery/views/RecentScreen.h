#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/gallery/views/PullToRefresh.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

class RecentThumbnail;
namespace engine::ui {
class RecyclingListView;
class RectTransform;
class Text;
}  // namespace engine::ui

// The recent panel of the gallery: by mode the latest basic artworks, the latest freestyle
// artworks (with the freestyle category strip), or the daily artworks with today's
// artwork featured on top, or a countdown to its release at 18:00.
class RecentScreen : public engine::Component {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  engine::Ref<engine::ui::RecyclingListView> mListView;
  engine::Ref<engine::ui::RectTransform> content;
  engine::Ref<engine::GameObject> textInternet;
  engine::Ref<engine::GameObject> freestyleCategories;
  engine::Ref<engine::GameObject> dailyPanel;
  engine::Ref<engine::GameObject> commingSoonDaily;
  engine::Ref<RecentThumbnail> dailyThumbnail;
  engine::Ref<engine::ui::Text> timerDaily;
  engine::Ref<engine::ui::RectTransform> rectListView;
  float offsetMaxY = 0;
  float offsetMinY = 0;  // the grid's bottom offset as laid out
  static inline int mItemCountPerRow = 2;
  int mListItemTotalCount = 0;
  int dailyIndex = 0;
  bool isUpdating = false;
  bool _firstLoading = false;

  void LoadListItems();
  void RefreshState();
  void UdateUI() { UdateUI(std::chrono::system_clock::now()); }
  void UdateUI(TimePoint now);
  void SetStateBasic();
  void SetDaily();
  void SetStateFreestyle();
  void ClearCurrentCategory();
  void UpdateList();
  void OnGetItemByIndex(engine::GameObject* row, int index);
  // The per-frame step at a given moment (the countdown, or pull-to-refresh).
  void Tick(TimePoint now);
  // "Refreshing…" over the grid while a pull waits for its list.
  engine::Ref<engine::GameObject> refreshIndicator;
  void ShowRefreshing();

  // Days (with fractions) from the release to now; -999 without a readable release.
  static double DaysSinceRelease(std::optional<TimePoint> released, TimePoint now);
  // "{0}hr {1}min {2}sec" of the time left (whole parts, no leading zeros).
  static std::string CountdownText(std::chrono::seconds remaining);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { artDataSubscription.Reset(); }
  void Update() override {
    Tick(std::chrono::system_clock::now());
    ShowRefreshing();
  }

 private:
  // Shows the grid when the network is reachable, the no-internet text otherwise;
  // returns whether it is.
  bool ShowOnlineState();
  void SetGridTop(float offset);
  void SetGridBottom(float offset);
  // The grid ends above the panel over its lower part (the coming-soon card in daily
  // mode, the category strip in freestyle) while it shows, so no cell lies under it.
  void FitGridAbovePanels();
  void FeatureDaily();
  float laidOutPadding = 0;  // the grid's room under its last row as laid out
  engine::Subscription artDataSubscription;
  PullToRefresh pull;
};
