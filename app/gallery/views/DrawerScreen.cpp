/*
 * Fills the drawer's recycling list from the gallery's categories for the current mode. Awake
 * attaches the row binder after a short delay, and UpdateUI sets the row count after a longer one,
 * which makes the list ask for its rows. Showing the drawer subscribes to newly fetched
 * categories, and disabling it drops both subscriptions.
 */
#include "app/gallery/views/DrawerScreen.h"

#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/game_object.h"
#include "engine/ui/recycling_list_view.h"

namespace {
// Null in modes other than basic and freestyle, which callers take as nothing to list. The pointer
// leads into the gallery's own list, so it is fetched anew for each use.
const CategoryList* ModeCategories() {
  GalleryManager* gallery = GalleryManager::Instance();
  switch (gallery->CurrentState()) {
    case eState::Basic: return &gallery->categoriesBasic;
    case eState::Freestyle: return &gallery->categoriesFreestyle;
    default: return nullptr;
  }
}
}  // namespace

void DrawerScreen::Awake() {
  engine::Ref<DrawerScreen> self = GetRef<DrawerScreen>();
  // The 0.05 s here is shorter than UpdateUI's 0.1 s, so when both are scheduled together the
  // binder is in place before rows are counted.
  Invoke("InitList", 0.05f, [self] {
    DrawerScreen* drawer = self.Get();
    engine::ui::RecyclingListView* list = drawer ? drawer->mListView.Get() : nullptr;
    if (!list) return;
    list->bindRow = [self](engine::GameObject* row, int index) {
      if (DrawerScreen* d = self.Get()) d->OnGetItemByIndex(row, index);
    };
    list->SetRowCount(0);
  });
}

void DrawerScreen::Show() {
  engine::Ref<DrawerScreen> self = GetRef<DrawerScreen>();
  categoryListSubscription = MPEvents::OnCategoryListFetched.Add([self](const CategoryList&) {
    if (DrawerScreen* drawer = self.Get()) drawer->UpdateUI();
  });
  AScreen::Show();
  UpdateUI();
}

void DrawerScreen::OnEnable() {
  // Capturing this directly depends on OnDisable resetting the subscription.
  categoryPressed = CategoryCell::OnCategoryPressed.Add([this](eState state) {
    UIScreenManager* screens = UIScreenManager::InstanceOrNull();
    // The event is shared by all category cells, so the drawer goes back only while it is itself
    // the active drawer screen.
    if (state == eState::Basic && screens && screens->GetActiveScreen(ScreenNames::DRAWER_SCREEN) == this) OnBack();
  });
  if (GalleryManager::Instance()->CurrentState() == eState::Freestyle) UpdateUI();
}

void DrawerScreen::OnDisable() {
  categoryListSubscription.Reset();
  categoryPressed.Reset();
}

void DrawerScreen::UpdateUI() {
  engine::Ref<DrawerScreen> self = GetRef<DrawerScreen>();
  Invoke("UpdateUI", 0.1f, [self] {
    DrawerScreen* drawer = self.Get();
    engine::ui::RecyclingListView* list = drawer ? drawer->mListView.Get() : nullptr;
    const CategoryList* categories = ModeCategories();
    if (list && categories) list->SetRowCount(static_cast<int>(categories->size()));
  });
}

void DrawerScreen::OnGetItemByIndex(engine::GameObject* row, int index) {
  const CategoryList* categories = ModeCategories();
  // The list may have changed since the rows were counted, so the index is checked against its
  // present size.
  if (!row || index < 0 || !categories || static_cast<size_t>(index) >= categories->size()) return;
  const CategoryPtr& category = (*categories)[static_cast<size_t>(index)];
  if (!category) return;
  if (auto* cell = row->GetComponent<CategoryCell>()) cell->SetItemData(category, index);
}
