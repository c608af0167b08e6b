/*
 * Drives one grid through the basic, freestyle and daily modes. A mode setter changes the gallery
 * manager's state, and UdateUI then derives the item total, the grid's edges and the row count
 * from that state; rows are bound later through OnGetItemByIndex. New lists arrive by the
 * OnArtDataFetched event, which ends a waiting pull and rebuilds the grid when online. Tick runs
 * per frame and serves either the daily countdown or pull-to-refresh. The edges recorded in Awake
 * are the base for later layout changes, so the grid can return to its original place.
 */
#include "app/gallery/views/RecentScreen.h"

#include <algorithm>

#include "app/catalogue/CatalogueSource.h"
#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/string_format.h"
#include "engine/device/culture.h"
#include "engine/net/network.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
// Room taken from the top of the grid for the featured daily artwork.
constexpr float kFeaturedHeight = 300;
constexpr float kPanelGap = 20;  // between the grid's lower edge and a panel under it

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Gives no value for a missing artwork; the date text is parsed by the current culture's rules.
std::optional<std::chrono::system_clock::time_point> ReleaseOf(const HDWallpaperPtr& daily) {
  if (!daily) return std::nullopt;
  return engine::Culture::Current().ParseDateTime(daily->image_date);
}
}  // namespace

void RecentScreen::Awake() {
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    rectListView = engine::ui::RectTransform::Of(list->Object())->GetRef<engine::ui::RectTransform>();
    offsetMaxY = rectListView->OffsetMax().y;
    // The lower edge is the anchored position less the part of the height below the pivot:
    // position 0, height 400 and pivot 0.5 give -200. SetGridBottom uses the same formula.
    offsetMinY = rectListView->AnchoredPosition().y - rectListView->SizeDelta().y * rectListView->Pivot().y;
    laidOutPadding = list->paddingBottom;
  }
  engine::Ref<RecentScreen> self = GetRef<RecentScreen>();
  Invoke("LoadListItems", 0.1f, [self] {
    if (RecentScreen* screen = self.Get()) screen->LoadListItems();
  });
}

void RecentScreen::OnEnable() {
  // OnDisable drops the subscription, so an answer that came while the panel was off could not
  // clear this flag. Without the reset, pull-to-refresh would stay blocked as busy.
  isUpdating = false;
  engine::Ref<RecentScreen> self = GetRef<RecentScreen>();
  artDataSubscription = MPEvents::OnArtDataFetched.Add([self](const HDWallpaperList&) {
    RecentScreen* screen = self.Get();
    if (!screen) return;
    screen->isUpdating = false;
    if (screen->ShowOnlineState()) screen->UdateUI();
  });
}

void RecentScreen::LoadListItems() {
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    engine::Ref<RecentScreen> self = GetRef<RecentScreen>();
    list->bindRow = [self](engine::GameObject* row, int index) {
      if (RecentScreen* screen = self.Get()) screen->OnGetItemByIndex(row, index);
    };
    list->SetRowCount(0);
  }
  UdateUI();
  GalleryManager* gallery = GalleryManager::Instance();
  if (gallery->IsScreenState(eState::Freestyle)) SetActive(freestyleCategories, true);
  if (gallery->IsScreenState(eState::Daily)) SetActive(dailyPanel, true);
  FitGridAbovePanels();
  // Set once the first load has run. Until then RefreshState does nothing, so it cannot load ahead
  // of the delayed call from Awake.
  _firstLoading = true;
}

void RecentScreen::RefreshState() {
  if (_firstLoading) LoadListItems();
}

void RecentScreen::SetGridTop(float offset) {
  engine::ui::RectTransform* rect = rectListView.Get();
  if (!rect) return;
  engine::Vector2 max = rect->OffsetMax();
  rect->SetOffsetMax({max.x, offset});
}

// Moves the lower edge and leaves the upper one in place, by changing height and position
// together. From position 0, height 400 and pivot 0.5, an offset of -150 gives a shift of 50,
// height 350 and position 25: the bottom is now -150 and the top still 200.
void RecentScreen::SetGridBottom(float offset) {
  engine::ui::RectTransform* rect = rectListView.Get();
  if (!rect) return;
  engine::Vector2 position = rect->AnchoredPosition(), size = rect->SizeDelta();
  float shift = offset - (position.y - size.y * rect->Pivot().y);
  rect->SetSizeDelta({size.x, size.y - shift});
  rect->SetAnchoredPosition({position.x, position.y + shift * (1 - rect->Pivot().y)});
}

// Reads the mode and the panel's active state, so callers must settle both first. A hidden panel
// counts as none and the grid goes back to its laid-out bottom.
void RecentScreen::FitGridAbovePanels() {
  GalleryManager* gallery = GalleryManager::Instance();
  engine::GameObject* panel = gallery->IsScreenState(eState::Daily)       ? commingSoonDaily.Get()
                              : gallery->IsScreenState(eState::Freestyle) ? freestyleCategories.Get()
                                                                          : nullptr;
  if (panel && !panel->ActiveSelf()) panel = nullptr;
  // The panel stands on this panel's lower edge: its upper corner's offset is its top.
  float raise = panel ? engine::ui::RectTransform::Of(panel)->OffsetMax().y + kPanelGap : 0;
  SetGridBottom(offsetMinY + raise);
  // The room the grid keeps under its last row for panels over its lower part is not
  // needed where the grid already ends above them.
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    // Padding shrinks by the height already gained and stops at zero: 120 laid out with a raise of
    // 80 leaves 40, with a raise of 200 leaves 0.
    float padding = std::max(0.0f, laidOutPadding - raise);
    // Repeated calls with the same layout leave the list alone.
    if (list->paddingBottom != padding) {
      list->paddingBottom = padding;
      list->SetRowCount(list->RowCount(), true);
    }
  }
}

// Negative before the release: 12 hours ahead gives -0.5. The -999 for a missing date lies outside
// both the featured range and the countdown range in UdateUI.
double RecentScreen::DaysSinceRelease(std::optional<TimePoint> released, TimePoint now) {
  if (!released) return -999;
  return std::chrono::duration<double>(now - *released).count() / 86400.0;
}

// 3725 seconds give "1hr 2min 5sec". Whole days are dropped, which does not matter to the
// countdown, as UdateUI starts it with less than a day left.
std::string RecentScreen::CountdownText(std::chrono::seconds remaining) {
  long long total = remaining.count();
  // The parts of the time left: hours of the day, minutes, seconds.
  return engine::Format("{0}hr {1}min {2}sec", total / 3600 % 24, total / 60 % 60, total % 60);
}

// The coming-soon card is hidden before the grid is fitted, or the grid would still end above it.
// Item total and dailyIndex stay as they are: the countdown has already set them to leave today's
// artwork out of the grid.
void RecentScreen::FeatureDaily() {
  GalleryManager* gallery = GalleryManager::Instance();
  if (RecentThumbnail* featured = dailyThumbnail.Get()) {
    featured->Object()->SetActive(true);
    featured->SetupSVG(gallery->GetCurrentDailyArt(), 0, false);
  }
  SetActive(commingSoonDaily, false);
  FitGridAbovePanels();
  SetGridTop(offsetMaxY - kFeaturedHeight);
}

void RecentScreen::UdateUI(TimePoint now) {
  GalleryManager* gallery = GalleryManager::Instance();
  switch (gallery->CurrentState()) {
    case eState::Basic:
      SetGridTop(offsetMaxY);
      mListItemTotalCount = static_cast<int>(gallery->recentBasicArts.size());
      break;
    case eState::Freestyle:
      SetGridTop(offsetMaxY);
      mListItemTotalCount = static_cast<int>(gallery->recentFreestyleArts.size());
      break;
    case eState::Daily: {
      HDWallpaperPtr daily = gallery->GetCurrentDailyArt();
      double days = DaysSinceRelease(ReleaseOf(daily), now);
      int total = static_cast<int>(gallery->dailyArts.size());
      // With 10 daily artworks, a release half a day ago features today's and leaves 9 for the
      // grid. A release in a quarter of a day shows the countdown, also with 9. Three days ago, or
      // no readable date, puts all 10 in the grid.
      if (days >= 0 && days <= 1) {
        dailyIndex = 1;
        // A timer left running from a countdown would feature the artwork again every frame.
        if (engine::ui::Text* timer = timerDaily.Get()) timer->Object()->SetActive(false);
        FeatureDaily();
        mListItemTotalCount = total - 1;
      } else {
        SetGridTop(offsetMaxY);
        bool counting = days > -1 && days < 0;
        dailyIndex = counting ? 1 : 0;
        if (RecentThumbnail* featured = dailyThumbnail.Get()) featured->Object()->SetActive(false);
        SetActive(commingSoonDaily, true);
        // The timer's active state is also the switch Tick looks at: while it is off, Tick does no
        // daily work.
        if (engine::ui::Text* timer = timerDaily.Get()) timer->Object()->SetActive(counting);
        mListItemTotalCount = total - dailyIndex;
      }
      break;
    }
    case eState::Story: break;
  }
  // Comes after the switch because the daily branch shows or hides the card this call measures.
  FitGridAbovePanels();
  // Refreshed before the row count is set, as both the count and the later row binding depend on
  // it.
  mItemCountPerRow = GlobalSceneManager::GetItemCountPerRow(nullptr);
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    list->SetRowCount(GridRows::RowCount(mListItemTotalCount, mItemCountPerRow));  // back at the top
  }
}

void RecentScreen::ShowRefreshing() {
  engine::GameObject* chip = refreshIndicator.Get();
  bool waiting = isUpdating && !GalleryManager::Instance()->IsScreenState(eState::Daily);
  // Compared first so that SetActive runs on a change, not on each frame.
  if (chip && chip->ActiveSelf() != waiting) chip->SetActive(waiting);
}

void RecentScreen::Tick(TimePoint now) {
  GalleryManager* gallery = GalleryManager::Instance();
  if (gallery->IsScreenState(eState::Daily)) {
    engine::ui::Text* timer = timerDaily.Get();
    if (!timer || !timer->Object()->ActiveSelf()) return;
    std::optional<TimePoint> released = ReleaseOf(gallery->GetCurrentDailyArt());
    if (!released) return;
    // Cut to whole seconds for the text, while the end test below keeps the fraction. With 0.4
    // seconds left the text reads all zeros and the artwork is not yet featured.
    auto remaining = std::chrono::duration_cast<std::chrono::seconds>(*released - now);
    timer->SetText(CountdownText(remaining));
    if (std::chrono::duration<double, std::ratio<3600>>(*released - now).count() <= 0) {
      timer->Object()->SetActive(false);
      FeatureDaily();
    }
    return;
  }
  engine::ui::RectTransform* grid = content.Get();
  if (grid && pull.Starts(grid->AnchoredPosition().y, isUpdating)) {
    gallery->GetLatestArts();
    isUpdating = true;
  }
}

void RecentScreen::OnGetItemByIndex(engine::GameObject* row, int index) {
  auto* item = row ? row->GetComponent<GalleryItem>() : nullptr;
  if (!item || index < 0) return;
  GalleryManager* gallery = GalleryManager::Instance();
  for (int k = 0; k < item->Count(); ++k) {
    RecentThumbnail* cell = item->GetThumbnail(k);
    if (!cell) continue;
    int i = index * mItemCountPerRow + k;
    // With 2 per row and 7 items, row 3 asks for item 6 and hides the cell for item 7. Cells
    // beyond the row's item count are hidden too.
    HDWallpaperPtr art = k < mItemCountPerRow && i < mListItemTotalCount ? gallery->GetArtItem(i, dailyIndex) : nullptr;
    if (art) cell->SetupSVG(art, 0, false);
    else cell->Object()->SetActive(false);
  }
}

void RecentScreen::ClearCurrentCategory() { GalleryManager::Instance()->currentCategory.clear(); }

bool RecentScreen::ShowOnlineState() {
  bool online = CatalogueSource::IsAvailable();
  SetActive(textInternet, !online);
  if (engine::ui::RectTransform* grid = content.Get()) grid->Object()->SetActive(online);
  return online;
}

void RecentScreen::UpdateList() {
  ShowOnlineState();
  GalleryManager::Instance()->GetLatestArts();
}

// The grid is rebuilt at once if the mode changes; otherwise the old list stays until the fetched
// one arrives. The fetch is asked for in both cases.
void RecentScreen::SetStateBasic() {
  Object()->SetActive(true);
  GalleryManager* gallery = GalleryManager::Instance();
  if (!gallery->IsScreenState(eState::Basic)) {
    gallery->SetBasicState();
    UdateUI();
  }
  ClearCurrentCategory();
  UpdateList();
  SetActive(freestyleCategories, false);
  FitGridAbovePanels();
}

// Asks for no new list, unlike the other two modes, and rebuilds from the daily artworks the
// manager holds. The strip can be hidden after UdateUI because the daily fit looks at the
// coming-soon card instead.
void RecentScreen::SetDaily() {
  Object()->SetActive(true);
  GalleryManager::Instance()->SetDailyState();
  UdateUI();
  ClearCurrentCategory();
  SetActive(freestyleCategories, false);
}

void RecentScreen::SetStateFreestyle() {
  Object()->SetActive(true);
  for (CategoryCell* cell : engine::Engine::Instance().Scenes().FindObjectsOfType<CategoryCell>()) cell->UnHighlight();
  GalleryManager* gallery = GalleryManager::Instance();
  if (!gallery->IsScreenState(eState::Freestyle)) {
    gallery->SetFreestyleState();
    UdateUI();
  }
  ClearCurrentCategory();
  UpdateList();
  // Shown before the fit, which ignores an inactive strip and would let the grid run under it.
  SetActive(freestyleCategories, true);
  FitGridAbovePanels();
}
