// The gallery screen follows the gallery manager through its events: a new list of the
// current category and the push message's daily mode reach the screen the screen
// manager shows, also while the main part is hidden behind the coloring part.
#include "app/catalogue/MPEvents.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/gallery/views/RecentScreen.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "tests/app/screens/browse_fixture.h"

namespace browse_test {
namespace {

class GalleryEventsTest : public BrowseTest {};

// Each answer is raised as the catalogue client raises it; the category's first answer is
// only stored, so each case starts from a stored list of two artworks.
TEST_F(GalleryEventsTest, ANewListOfTheCurrentCategoryReachesTheShownScreen) {
  struct Case {
    const char* name;
    const char* answeredCategory;
    bool screenInScene;  // false: the main part hidden (the coloring part shown)
    int artworks;
    bool panelShown;     // the category panel taken (the pull's wait ends)
    int expectedTotal;   // the grid's item total afterwards
  };
  const Case cases[] = {
      {"current category, screen shown", "c1", true, 7, true, 7},
      {"another category", "c2", true, 5, false, 2},
      {"current category, main part hidden", "c1", false, 9, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gallery->categoryBasicArts.Set("c1", Arts(2));
    gallery->categoryBasicArts.Set("c2", Arts(2));
    gallery->currentCategory = "c1";
    GalleryScreen* screen = ShowGallery();
    ASSERT_NE(screen, nullptr);
    screen->SetItemTotal(2);
    screen->isUpdating = true;  // a pull waits for its answer
    engine::GameObject* root = screen->Object()->Parent();
    ASSERT_NE(root, nullptr);
    root->SetActive(c.screenInScene);
    MPEvents::OnCategoryArtsFetched.Raise(c.answeredCategory, Arts(c.artworks, "new"));
    EXPECT_EQ(screen->isUpdating, !c.panelShown);
    EXPECT_EQ(screen->mListItemTotalCount, c.expectedTotal);
    root->SetActive(true);
  }
}

// The daily mode's card shows only once the recent panel is loaded again for that mode.
TEST_F(GalleryEventsTest, ThePushMessagesDailyModeReloadsTheShownRecentPanel) {
  gallery->dailyArts = Arts(3, "daily");
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  auto* recent = screen->ScreenRecent->GetComponent<RecentScreen>();
  ASSERT_NE(recent, nullptr);
  RunFor(0.2);  // the panel's first loading
  ASSERT_TRUE(recent->_firstLoading);
  ASSERT_FALSE(recent->dailyPanel->ActiveSelf());
  gallery->ForceLoadDailyScreen();
  EXPECT_EQ(gallery->CurrentState(), eState::Daily);
  EXPECT_TRUE(recent->dailyPanel->ActiveSelf());
}

// A push message chooses the daily tab from whatever panel was shown, also while the main
// part is hidden: the daily tab is the highlighted one and the recent grid lists the daily
// artworks (three stored, with no readable release: the card without a timer).
TEST_F(GalleryEventsTest, ThePushMessagesDailyModeChoosesTheDailyTabFromAnyPanel) {
  struct Case {
    const char* name;
    void (GalleryScreen::*before)();
    bool mainPartShown;
  };
  const Case cases[] = {
      {"latest shown", &GalleryScreen::ShowLatestTab, true},
      {"my works shown", &GalleryScreen::ShowMyWorksTab, true},
      {"stories shown", &GalleryScreen::ShowStoriesTab, true},
      {"latest shown, main part hidden", &GalleryScreen::ShowLatestTab, false},
      {"my works shown, main part hidden", &GalleryScreen::ShowMyWorksTab, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gallery->dailyArts = Arts(3, "daily");
    gallery->recentBasicArts = Arts(6, "latest");
    GalleryScreen* screen = ShowGallery();
    ASSERT_NE(screen, nullptr);
    (screen->*c.before)();
    RunFor(0.2);
    engine::GameObject* root = screen->Object()->Parent();
    root->SetActive(c.mainPartShown);
    gallery->ForceLoadDailyScreen();
    root->SetActive(true);
    Step(2);
    auto* recent = screen->ScreenRecent->GetComponent<RecentScreen>();
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(screen->ScreenRecent->ActiveSelf());
    EXPECT_FALSE(screen->ScreenMyWorks->ActiveSelf());
    EXPECT_FALSE(screen->StoryScreen->ActiveSelf());
    EXPECT_TRUE(recent->dailyPanel->ActiveSelf());
    EXPECT_EQ(recent->mListItemTotalCount, 3);
    // The chosen tab's label is white, the others are not.
    for (size_t tab = 0; tab < screen->tabButtons.size(); ++tab) {
      auto* label = screen->tabButtons[tab]->FindChild("Text")->GetComponent<engine::ui::Text>();
      EXPECT_EQ(label->color == engine::Color::White(), tab == 1) << "tab " << tab;
    }
    screen->ShowLatestTab();
  }
}

}  // namespace
}  // namespace browse_test
