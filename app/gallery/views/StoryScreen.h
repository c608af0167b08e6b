#pragma once

#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "app/ui-kit/AScreen.h"
#include "engine/core/event.h"

namespace engine::ui {
class Image;
class RecyclingListView;
class Text;
}  // namespace engine::ui

// The story panel of the gallery: the list of stories, and one story's page (its icon,
// name and description over the grid of its artworks in story order).
class StoryScreen : public AScreen {
 public:
  engine::Ref<engine::ui::RecyclingListView> mListView_StoryScreen;
  engine::Ref<engine::ui::RecyclingListView> mListView_StoryArtworks;
  engine::Ref<engine::GameObject> CategoriesScreen;
  engine::Ref<engine::GameObject> ArtworksScreen;
  engine::Ref<engine::ui::Image> CategoryImage;
  engine::Ref<engine::ui::Text> TxtTitle;
  engine::Ref<engine::ui::Text> TxtDescription;
  int mListItemTotalCount = 0;
  static inline int mItemCountPerRow = 2;

  void Show() override;
  void OnBack() override { AScreen::OnBack(); }
  void UpdateUI();
  void OnStoryCategoryPress(const CategoryPtr& _category);
  void BackToCategory();
  void OnGetCategoryItemByIndex(engine::GameObject* row, int index);
  void OnGetArtworkItemByIndex(engine::GameObject* row, int index);
  // From a story's page back to the list of stories (the page's back button).
  void ShowStoryList();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { storyListSubscription.Reset(); }

 private:
  const HDWallpaperList* CurrentStoryArts() const;
  engine::Subscription storyListSubscription;
};
