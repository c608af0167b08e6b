/*
 * Runs the gallery screen: it decides which of the four panels is visible, keeps the tab highlight
 * in step, and fills the category grid. Show and OnEnable both go through ShowContent, which reads
 * the current category and state from GalleryManager. A category answer arrives as an event and
 * goes through ActivateCategories, then SetItemTotal, which makes the list bind its rows again
 * through OnGetItemByIndex. isUpdating is shared between Update, which sets it when a pull asks
 * for a new list, and ActivateCategories, which clears it.
 */
#include "app/gallery/views/GalleryScreen.h"

#include "app/catalogue/CatalogueSource.h"
#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/ui-kit/PopupManager.h"
#include "app/ui-kit/DesignTokens.h"
#include "app/ui-kit/QuitPrompt.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/common/ScreenNames.h"
#include "app/gallery/views/MyFeedsScreen.h"
#include "app/gallery/views/RecentScreen.h"
#include "app/gallery/views/StoryScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/common/MPConstants.h"
#include "app/persistence/Utils.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/culture.h"
#include "engine/net/network.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {
// Each key becomes 1 once its prompt has been shown, so either prompt appears a single time.
constexpr const char* kRate1Key = "Rate1dat";
constexpr const char* kRate7Key = "Rate7dat";

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GalleryScreen::Awake() {
  if (engine::ui::RecyclingListView* list = mListView.Get()) {
    engine::Ref<GalleryScreen> self = GetRef<GalleryScreen>();
    // The list keeps this function, so it holds a reference and checks it, where the subscriptions
    // below capture this directly and depend on OnDestroy to end them.
    list->bindRow = [self](engine::GameObject* row, int index) {
      if (GalleryScreen* screen = self.Get()) screen->OnGetItemByIndex(row, index);
    };
  }
  // Listened to for the screen's whole life, not only while it is enabled: a category
  // answer or a push message that arrives while the coloring part is shown (the main
  // part hidden) reaches the gallery screen that stays shown, as it always has.
  categoryArts = GalleryManager::OnCurrentCategoryArts.Add([this](const std::string&, const HDWallpaperList& list) {
    if (IsShownGallery()) ShowCategoryArts(static_cast<int>(list.size()));
  });
  dailyForced = GalleryManager::OnDailyScreenForced.Add([this] {
    if (IsShownGallery()) ShowForcedDaily();
  });
  categoryGridReset = CategoryCell::OnCategoryGridReset.Add([this] {
    if (IsShownGallery()) ResetGrid();
  });
}

void GalleryScreen::OnDestroy() {
  // The handlers hold a raw pointer to this screen, so the subscriptions have to end before the
  // object goes away.
  categoryArts.Reset();
  dailyForced.Reset();
  categoryGridReset.Reset();
  AScreen::OnDestroy();
}

// The events are not tied to one screen, so every gallery screen alive hears them; this check lets
// just the one registered as shown react. InstanceOrNull covers the case where there is no screen
// manager.
bool GalleryScreen::IsShownGallery() const {
  UIScreenManager* screens = UIScreenManager::InstanceOrNull();
  return screens && screens->GetActiveScreen(ScreenNames::GALLERY_SCREEN) == this;
}

void GalleryScreen::ShowCategoryArts(int total) {
  ActivateCategories();
  // Item total, the rows shown and the row count (3 per row on a tablet, 2 otherwise).
  if (Object()->ActiveInHierarchy()) SetItemTotal(total);
}

void GalleryScreen::Show() {
  AScreen::Show();
  if (!tabsStyled) {
    // Done for the first show alone, so a later show keeps the tab the user had chosen.
    HighlightTab(0);  // the latest list shows first
    tabsStyled = true;
  }
  ShowContent();
  // Set last, so that an OnEnable raised during the first show does not fill the content before
  // the tabs are styled.
  shownOnce = true;
}

void GalleryScreen::OnEnable() {
  // The main part coming back from the coloring part: the screen stays shown, so what
  // a show does for the current category or story happens here.
  if (shownOnce) ShowContent();
}

void GalleryScreen::ShowContent() {
  GalleryManager* gallery = GalleryManager::Instance();
  if (gallery->currentCategory.empty()) {
    // With no category chosen the panels are left as they are, and just the category grid is
    // emptied.
    mListItemTotalCount = 0;
  } else {
    switch (gallery->CurrentState()) {
      case eState::Basic:
      case eState::Freestyle:
        mListItemTotalCount = gallery->CountCurrentTotalArts();
        SetActive(ScreenRecent, false);
        SetActive(ScreenMyWorks, false);
        SetActive(ScreenGallery, true);
        ShowCategoryTitle();
        break;
      case eState::Story:
        SetActive(ScreenRecent, false);
        SetActive(ScreenGallery, false);
        SetActive(ScreenMyWorks, false);
        SetActive(StoryScreen, true);
        // Inside this class the plain name StoryScreen means the panel field, so the component
        // type needs the leading colons.
        if (engine::GameObject* panel = StoryScreen.Get())
          if (auto* story = panel->GetComponent<::StoryScreen>()) story->BackToCategory();
        break;
      case eState::Daily: break;
    }
  }
  // Has to be known before SetRowCount, because binding a row uses it to work out which artworks
  // belong there.
  mItemCountPerRow = GlobalSceneManager::GetItemCountPerRow(this);
  if (engine::ui::RecyclingListView* list = mListView.Get())
    list->SetRowCount(GridRows::RowCount(mListItemTotalCount, mItemCountPerRow));
  CheckToShowRatePop();
}

void GalleryScreen::OnGetItemByIndex(engine::GameObject* row, int index) {
  auto* item = row ? row->GetComponent<GalleryItem>() : nullptr;
  if (!item || index < 0) return;
  GalleryManager* gallery = GalleryManager::Instance();
  for (int k = 0; k < mItemCountPerRow; ++k) {
    RecentThumbnail* cell = item->GetThumbnail(k);
    if (!cell) continue;
    // With 2 per row, row 3 holds items 6 and 7. If there are 7 items, item 7 is past the end and
    // its cell is hidden, since a recycled row may still show an older artwork there.
    int i = index * mItemCountPerRow + k;
    if (i >= mListItemTotalCount) {
      cell->Object()->SetActive(false);
      continue;
    }
    if (gallery->currentCategory.empty()) return;
    eState mode = gallery->CurrentState();
    HDWallpaperPtr art = mode == eState::Basic || mode == eState::Freestyle ? gallery->GetArt(i) : nullptr;
    if (art) cell->SetupSVG(art, 0, false);
    else cell->Object()->SetActive(false);
  }
  // Cells past N (a phone row of a tablet template) stay hidden.
  for (int k = mItemCountPerRow; k < item->Count(); ++k)
    if (RecentThumbnail* cell = item->GetThumbnail(k)) cell->Object()->SetActive(false);
}

void GalleryScreen::ActivateCategories() {
  isUpdating = false;
  bool online = CatalogueSource::IsAvailable();
  SetActive(textInternet, !online);
  // Offline, the notice takes the place of the grid's content.
  if (engine::ui::RectTransform* container = categoryContainer.Get()) container->Object()->SetActive(online);
  SetActive(ScreenRecent, false);
  SetActive(StoryScreen, false);
  SetActive(ScreenMyWorks, false);
  SetActive(ScreenGallery, true);
  ShowCategoryTitle();
  // No tab has the number -1, so every tab loses its highlight: a category is chosen from the
  // drawer and belongs to none of them.
  HighlightTab(-1);
}

void GalleryScreen::SetItemTotal(int total) {
  // Stored before the list is touched, because binding the rows reads it to find the end.
  mListItemTotalCount = total;
  engine::ui::RecyclingListView* list = mListView.Get();
  if (!list) return;
  list->SetRowCount(GridRows::RowCount(total, GlobalSceneManager::GetItemCountPerRow(this)), true);
}

void GalleryScreen::ResetGrid() {
  if (engine::ui::RecyclingListView* list = mListView.Get()) list->Reset();
}

void GalleryScreen::ShowForcedDaily() {
  // Whatever panel was shown (a category grid, My works, the latest list), the daily tab
  // is chosen with its highlight, and its grid is loaded for the daily list even when
  // the panel was not loaded before.
  ShowDailyTab();
  engine::GameObject* panel = ScreenRecent.Get();
  if (auto* recent = panel ? panel->GetComponent<RecentScreen>() : nullptr) recent->LoadListItems();
}

// Unlike ShowForcedDaily, which loads in any case, this loads only when the recent panel has
// _firstLoading set.
void GalleryScreen::RefreshItems() {
  engine::GameObject* panel = ScreenRecent.Get();
  auto* recent = panel ? panel->GetComponent<RecentScreen>() : nullptr;
  if (recent && recent->_firstLoading) recent->LoadListItems();
}

// The chip follows isUpdating and is touched only when the two differ. The flag is also passed to
// the pull check, along with how far the content has been dragged.
void GalleryScreen::Update() {
  if (engine::GameObject* chip = refreshIndicator.Get(); chip && chip->ActiveSelf() != isUpdating)
    chip->SetActive(isUpdating);
  engine::ui::RectTransform* container = categoryContainer.Get();
  if (!container || !pull.Starts(container->AnchoredPosition().y, isUpdating)) return;
  GalleryManager* gallery = GalleryManager::Instance();
  if (gallery->CurrentState() == eState::Basic || gallery->CurrentState() == eState::Freestyle)
    gallery->GetArtsByCurrentCat();
  isUpdating = true;
}

void GalleryScreen::OnBack() {
  AScreen::OnBack();
  if (UIScreenManager::Instance()->screenStacks.size() == 1) QuitPrompt::QuitOrAsk();
}

void GalleryScreen::OnMenuPress() {
  // The drawer lists the basic or the freestyle categories; from the daily list or the
  // stories it opens on the basic ones rather than empty.
  GalleryManager* gallery = GalleryManager::Instance();
  // The state has to change before the drawer opens, so that the drawer finds the basic
  // categories.
  if (gallery->CurrentState() == eState::Daily || gallery->CurrentState() == eState::Story) gallery->SetBasicState();
  UIScreenManager::Instance()->Show(ScreenNames::DRAWER_SCREEN);
}

void GalleryScreen::OnResetAllPress() {
  Popup popup;
  popup.title = Tr("Alert!");
  popup.signType = SignType::Caution;
  popup.message = Tr("Do you want to reset all the colored artwork? This cannot be undone.");
  popup.AddAction({Tr("Yes"), ColorCode::CC_RED, ActionType::Yes, [] { GalleryManager::Instance()->ResetAll(); }});
  popup.AddAction({Tr("Cancel"), ColorCode::CC_GREEN, ActionType::No, nullptr});
  std::make_shared<PopupManager>()->Show(popup, true);
}

void GalleryScreen::CheckToShowRatePop(TimePoint now) {
  engine::Culture culture = engine::Culture::Current();
  std::string stored = engine::PlayerPrefs::GetString(std::string(MPConstants::RateTime), "");
  // A missing or unreadable date starts the count again from now, and no prompt is shown on that
  // call.
  std::optional<TimePoint> first = culture.ParseDateTime(stored);
  if (!first) {
    engine::PlayerPrefs::SetString(std::string(MPConstants::RateTime), culture.FormatDateTime(now));
    return;
  }
  // Whole days, rounded down: 23 hours give 0 and 47 hours give 1.
  auto days = std::chrono::duration_cast<std::chrono::hours>(now - *first).count() / 24;
  if (!SVG::Utils::NonRateApp()) return;
  if (days >= 1 && engine::PlayerPrefs::GetInt(kRate1Key, 0) == 0) {
    // Written before the prompt appears, so it counts as shown even if it is never answered.
    // Someone who first returns on day 8 gets this prompt, and the next check goes on to the
    // seven-day one.
    engine::PlayerPrefs::SetInt(kRate1Key, 1);
    SetActive(rateScreen, true);
    return;
  }
  if (days >= 7 && engine::PlayerPrefs::GetInt(kRate7Key, 0) == 0) {
    engine::PlayerPrefs::SetInt(kRate7Key, 1);
    SetActive(rateScreen, true);
  }
}

void GalleryScreen::ShowOnly(engine::GameObject* panel, int tab) {
  // The chosen panel is skipped, so one that is already visible is not switched off and on again.
  for (const auto* ref : {&ScreenRecent, &ScreenGallery, &StoryScreen, &ScreenMyWorks})
    if (engine::GameObject* o = ref->Get(); o && o != panel) o->SetActive(false);
  if (panel) panel->SetActive(true);
  HighlightTab(tab);
}

void GalleryScreen::HighlightTab(int tab) {
  engine::Color accent = DesignTokens::Accent();
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    engine::GameObject* button = tabButtons[i].Get();
    if (!button) continue;
    bool chosen = static_cast<int>(i) == tab;
    if (auto* face = button->GetComponent<engine::ui::Image>()) face->color = chosen ? accent : engine::Color::White();
    if (engine::GameObject* label = button->FindChild("Text"))
      if (auto* text = label->GetComponent<engine::ui::Text>()) text->color = chosen ? engine::Color::White() : accent;
  }
}

void GalleryScreen::ShowCategoryTitle() {
  engine::ui::Text* title = categoryTitle.Get();
  if (!title) return;
  GalleryManager* gallery = GalleryManager::Instance();
  const CategoryList& categories =
      gallery->CurrentState() == eState::Freestyle ? gallery->categoriesFreestyle : gallery->categoriesBasic;
  // If the category is not in the list, the title keeps its earlier text.
  for (const CategoryPtr& category : categories)
    if (category && category->cid == gallery->currentCategory) title->SetText(category->category_name);
}

// Three tabs share the recent panel and differ in the mode method passed in. The same pointer
// decides whether the daily panel shows; such a comparison is dependable only while SetDaily is
// not virtual.
void GalleryScreen::ShowRecentTab(int tab, void (RecentScreen::*setMode)()) {
  ShowOnly(ScreenRecent.Get(), tab);
  auto* recent = ScreenRecent ? ScreenRecent->GetComponent<RecentScreen>() : nullptr;
  if (!recent) return;
  (recent->*setMode)();
  SetActive(recent->dailyPanel, setMode == &RecentScreen::SetDaily);  // only the daily tab shows it
}

void GalleryScreen::ShowLatestTab() { ShowRecentTab(0, &RecentScreen::SetStateBasic); }
void GalleryScreen::ShowDailyTab() { ShowRecentTab(1, &RecentScreen::SetDaily); }
void GalleryScreen::ShowFreestyleTab() { ShowRecentTab(2, &RecentScreen::SetStateFreestyle); }

void GalleryScreen::ShowStoriesTab() {
  ShowOnly(StoryScreen.Get(), 3);
  if (auto* story = StoryScreen ? StoryScreen->GetComponent<::StoryScreen>() : nullptr) story->Show();
}

void GalleryScreen::ShowMyWorksTab() {
  ShowOnly(ScreenMyWorks.Get(), 4);
  // The works are brought up to date after the panel is active, so the component is already
  // enabled when ActivateContent runs.
  if (auto* works = ScreenMyWorks ? ScreenMyWorks->GetComponent<MyFeedsScreen>() : nullptr) works->ActivateContent(true);
}
