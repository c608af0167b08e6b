/*
 * Picks one of the gallery manager's works lists by mode and tab and shows it in a recycling grid.
 * A mode or tab choice highlights its toggle, updates the manager's state where the mode changes,
 * and ends in UpdateUI, which points displayData at the list and sets the row count. The list view
 * then asks for rows through bindRow, and OnGetItemByIndex fills the cells from displayData. The
 * list is read in place, so the row binding checks its size again.
 */
#include "app/gallery/views/MyFeedsScreen.h"

#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/persistence/Utils.h"
#include "engine/core/game_object.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

void MyFeedsScreen::Awake() {
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    engine::Ref<MyFeedsScreen> self = GetRef<MyFeedsScreen>();
    // The handler holds a Ref and looks the screen up at the time of the call, so a row asked for
    // after the screen is gone is left alone.
    list->bindRow = [self](engine::GameObject* row, int index) {
      if (MyFeedsScreen* screen = self.Get()) screen->OnGetItemByIndex(row, index);
    };
    list->SetRowCount(0);
  }
}

// Turns on the toggle at index chosen and turns off the rest of the pair, with a white label on
// the chosen one and the accent colour on the others. Empty slots are skipped but still count as
// positions.
void MyFeedsScreen::Choose(const std::vector<engine::Ref<engine::ui::Toggle>>& pair, int chosen) {
  engine::Color accent = SVG::Utils::GetColorFromHex("#C577CF");
  for (size_t i = 0; i < pair.size(); ++i) {
    engine::ui::Toggle* toggle = pair[i].Get();
    if (!toggle) continue;
    bool on = static_cast<int>(i) == chosen;
    toggle->SetIsOn(on, false);
    if (engine::GameObject* label = toggle->Object()->FindChild("Label"))
      if (auto* text = label->GetComponent<engine::ui::Text>()) text->color = on ? engine::Color::White() : accent;
  }
}

// Hiding stops at the panel. Showing goes on to reload the list for the manager's current mode,
// where any mode but freestyle opens as numbered works in progress.
void MyFeedsScreen::ActivateContent(bool isActive) {
  if (engine::ui::RectTransform* panel = container.Get()) panel->Object()->SetActive(isActive);
  if (!isActive) return;
  if (GalleryManager::Instance()->IsScreenState(eState::Freestyle)) SetFreestyleMode();
  else SetBasicMode();
}

void MyFeedsScreen::SetBasicMode() {
  Choose(states, 0);
  for (const auto& toggle : toggles)
    if (toggle && toggle->Object()->Parent()) toggle->Object()->Parent()->SetActive(true);
  Choose(toggles, 0);
  GalleryManager::Instance()->SetBasicState();
  UpdateUI(false);
}

void MyFeedsScreen::SetFreestyleMode() {
  Choose(states, 1);
  // Freestyle has one list, so the parents of the progress tabs are hidden here; SetBasicMode
  // brings them back.
  for (const auto& toggle : toggles)
    if (toggle && toggle->Object()->Parent()) toggle->Object()->Parent()->SetActive(false);
  GalleryManager::Instance()->SetFreestyleState();
  UpdateUI(false);
}

void MyFeedsScreen::SetCurrentdWorks() {
  Choose(toggles, 0);
  UpdateUI(false);
}

void MyFeedsScreen::SetFinishedWorks() {
  Choose(toggles, 1);
  UpdateUI(true);
}

// Must run after the manager's state is set, since the state picks the list. isCompleted matters
// in basic and daily mode alone, and story mode keeps the list chosen before.
void MyFeedsScreen::UpdateUI(bool isCompleted) {
  GalleryManager* gallery = GalleryManager::Instance();
  gallery->ClearOrder();
  switch (gallery->CurrentState()) {
    case eState::Basic:
    case eState::Daily:
      displayData = isCompleted ? &gallery->dataBasicFinished : &gallery->dataBasicUnfinished;
      break;
    case eState::Freestyle: displayData = &gallery->dataFreestyleFinished; break;
    case eState::Story: break;
  }
  mListItemTotalCount = displayData ? static_cast<int>(displayData->size()) : 0;
  if (engine::GameObject* empty = emptyState.Get()) empty->SetActive(mListItemTotalCount == 0);
  mItemCountPerRow = GlobalSceneManager::GetItemCountPerRow(nullptr);
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    list->SetRowCount(GridRows::RowCount(mListItemTotalCount, mItemCountPerRow));  // back at the top
  }
}

void MyFeedsScreen::OnGetItemByIndex(engine::GameObject* row, int index) {
  auto* item = row ? row->GetComponent<GalleryItem>() : nullptr;
  if (!item || index < 0) return;
  for (int k = 0; k < item->Count(); ++k) {
    RecentThumbnail* cell = item->GetThumbnail(k);
    if (!cell) continue;
    // With 2 items per row and 5 works, row 2 covers items 4 and 5: item 4 is shown and the cell
    // for item 5 is hidden.
    int i = index * mItemCountPerRow + k;
    bool has = k < mItemCountPerRow && i < mListItemTotalCount && displayData &&
               static_cast<size_t>(i) < displayData->size() && (*displayData)[static_cast<size_t>(i)];
    if (has) cell->SetupRecentSVG((*displayData)[static_cast<size_t>(i)], i);
    else cell->Object()->SetActive(false);
  }
}
