/*
 * Switches the story panel between the list of stories and the artwork grid of one story. Awake
 * installs the row binders after a short delay; the list views then call them with a row and an
 * index, and the binders read the content from GalleryManager. Pressing a story stores its cid in
 * the shared currentCategory, through which the artwork binder finds its list. That id, the item
 * total and the count per row must therefore be set before the grid gets its rows.
 */
#include "app/gallery/views/StoryScreen.h"

#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/gallery/views/StoryCell.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/text.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void StoryScreen::Awake() {
  engine::Ref<StoryScreen> self = GetRef<StoryScreen>();
  // The screen may be gone when the delay ends or a row is bound later, so the lambdas hold a Ref
  // and test it instead of capturing this.
  Invoke("InitLists", 0.01f, [self] {
    StoryScreen* screen = self.Get();
    if (!screen) return;
    if (engine::ui::RecyclingListView* stories = screen->mListView_StoryScreen.Get()) {
      stories->bindRow = [self](engine::GameObject* row, int index) {
        if (StoryScreen* s = self.Get()) s->OnGetCategoryItemByIndex(row, index);
      };
      stories->SetRowCount(0);
    }
    if (engine::ui::RecyclingListView* arts = screen->mListView_StoryArtworks.Get()) {
      arts->bindRow = [self](engine::GameObject* row, int index) {
        if (StoryScreen* s = self.Get()) s->OnGetArtworkItemByIndex(row, index);
      };
      arts->SetRowCount(0);
    }
    screen->UpdateUI();
  });
}

void StoryScreen::OnEnable() {
  ShowStoryList();
}

void StoryScreen::Show() {
  GalleryManager::Instance()->SetStoryState();
  engine::Ref<StoryScreen> self = GetRef<StoryScreen>();
  // OnDisable drops this subscription; the ShowStoryList call below reads the stories as they
  // stand, which covers a fetch that ended while the panel was disabled.
  storyListSubscription = MPEvents::OnCategoryStoryListFetched.Add([self](const CategoryList&) {
    if (StoryScreen* screen = self.Get()) screen->UpdateUI();
  });
  AScreen::Show();
  ShowStoryList();
}

void StoryScreen::ShowStoryList() {
  SetActive(CategoriesScreen, true);
  SetActive(ArtworksScreen, false);
  UpdateUI();
}

void StoryScreen::UpdateUI() {
  engine::Ref<StoryScreen> self = GetRef<StoryScreen>();
  Invoke("UpdateUI", 0.01f, [self] {
    StoryScreen* screen = self.Get();
    engine::ui::RecyclingListView* list = screen ? screen->mListView_StoryScreen.Get() : nullptr;
    // bindRow is unset until Awake's delayed step has run. A refresh before that does nothing and
    // loses nothing, because that step ends with its own UpdateUI.
    if (list && list->bindRow)
      list->SetRowCount(static_cast<int>(GalleryManager::Instance()->categoriesStory.size()), true);
  });
}

void StoryScreen::OnGetCategoryItemByIndex(engine::GameObject* row, int index) {
  const CategoryList& stories = GalleryManager::Instance()->categoriesStory;
  if (!row || index < 0 || static_cast<size_t>(index) >= stories.size() || !stories[static_cast<size_t>(index)]) return;
  if (auto* cell = row->GetComponent<StoryCell>()) {
    engine::Ref<StoryScreen> self = GetRef<StoryScreen>();
    cell->onPress = [self](const CategoryPtr& story) {
      if (StoryScreen* screen = self.Get()) screen->OnStoryCategoryPress(story);
    };
    cell->SetItemData(stories[static_cast<size_t>(index)], index);
  }
}

const HDWallpaperList* StoryScreen::CurrentStoryArts() const {
  GalleryManager* gallery = GalleryManager::Instance();
  // Null when the current category has no artwork list; both callers take that as no artworks.
  return gallery->categoryStoryArts.Find(gallery->currentCategory);
}

void StoryScreen::OnStoryCategoryPress(const CategoryPtr& _category) {
  if (!_category) return;
  SetActive(CategoriesScreen, false);
  SetActive(ArtworksScreen, true);
  if (engine::ui::Image* icon = CategoryImage.Get()) {
    icon->SetSprite(_category->Icon());
    icon->SetEnabled(_category->Icon() != nullptr);
  }
  if (engine::ui::Text* title = TxtTitle.Get()) title->SetText(_category->category_name);
  if (engine::ui::Text* description = TxtDescription.Get()) description->SetText(_category->category_description);
  // Must precede CurrentStoryArts, which looks the list up by this id.
  GalleryManager::Instance()->currentCategory = _category->cid;
  const HDWallpaperList* arts = CurrentStoryArts();
  mListItemTotalCount = arts ? static_cast<int>(arts->size()) : 0;
  // The count is static, so it is shared by every StoryScreen; it is taken again at each press and
  // used by the binder to turn rows into artwork indexes.
  mItemCountPerRow = GlobalSceneManager::GetItemCountPerRow(this);
  if (engine::ui::RecyclingListView* grid = mListView_StoryArtworks.Get()) {
    grid->SetRowCount(GridRows::RowCount(mListItemTotalCount, mItemCountPerRow));  // back at the top
  }
}

// Reopens the page of the story whose cid is still the current category; when no story matches,
// nothing is scheduled and the panel stays as it is.
void StoryScreen::BackToCategory() {
  GalleryManager* gallery = GalleryManager::Instance();
  for (const CategoryPtr& story : gallery->categoriesStory) {
    if (!story || story->cid != gallery->currentCategory) continue;
    engine::Ref<StoryScreen> self = GetRef<StoryScreen>();
    // The story pointer is captured by copy, since the list it came from may change before the
    // delay ends.
    Invoke("BackToCategory", 0.05f, [self, story] {
      if (StoryScreen* screen = self.Get()) screen->OnStoryCategoryPress(story);
    });
    return;
  }
}

void StoryScreen::OnGetArtworkItemByIndex(engine::GameObject* row, int index) {
  auto* item = row ? row->GetComponent<GalleryItem>() : nullptr;
  if (!item || index < 0) return;
  const std::string& current = GalleryManager::Instance()->currentCategory;
  const HDWallpaperList* arts = CurrentStoryArts();
  for (int k = 0; k < item->Count(); ++k) {
    RecentThumbnail* cell = item->GetThumbnail(k);
    if (!cell) continue;
    // With 2 per row, row 3 holds artworks 6 and 7. If there are 7 artworks in all, the second
    // cell gets i = 7, which is past the end, and is hidden.
    int i = index * mItemCountPerRow + k;
    // A row object may have more cells than the current count per row; the first test hides the
    // surplus, which would otherwise repeat artworks of the next row.
    if (k >= mItemCountPerRow || i >= mListItemTotalCount) {
      cell->Object()->SetActive(false);
      continue;
    }
    if (current.empty()) return;
    // The list is looked up anew at each bind and may be shorter than the total stored at the
    // press, so the index is checked against its present size.
    HDWallpaperPtr art = arts && static_cast<size_t>(i) < arts->size() ? (*arts)[static_cast<size_t>(i)] : nullptr;
    if (art) cell->SetupSVG(art, i, true);
    else cell->Object()->SetActive(false);
  }
}
