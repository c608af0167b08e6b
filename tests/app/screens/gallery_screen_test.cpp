// The gallery screen: the rating prompt's schedule, pull-to-refresh, reset-all, and the
// category drawer.
#include <chrono>

#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/common/ScreenNames.h"
#include "app/gallery/views/DrawerScreen.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/device/culture.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "app/ui-kit/PopupManager.h"
#include "tests/app/screens/browse_fixture.h"

namespace browse_test {
namespace {

using std::chrono::hours;
using Clock = std::chrono::system_clock;

// Runs the gallery screen in a live scene and checks the rating prompt, the pull that refreshes
// the category grid, the reset question, the category drawer and the tab row. A case usually fills
// the gallery manager's lists, shows the screen through the fixture, then presses buttons or steps
// frames and reads the screen's state back. The rating cases keep their state in the player
// preferences, so they pass their own times and clear the keys between schedules. The tab cases
// depend on the locale, which has to be set before the screen is shown.
class GalleryScreenTest : public BrowseTest {};

TEST_F(GalleryScreenTest, FirstShowBuildsAnEmptyGridAndStartsTheRatingClock) {
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mListItemTotalCount, 0);
  EXPECT_EQ(screen->mListView->RowCount(), 0);
  std::string stored = engine::PlayerPrefs::GetString("RateTime");
  // The stored text is in the current culture's date format, so the same culture has to read it
  // back. The result is empty for unreadable text, hence the assertion before it is dereferenced.
  std::optional<Clock::time_point> when = engine::Culture::Current().ParseDateTime(stored);
  ASSERT_TRUE(when) << stored;
  EXPECT_LT(std::chrono::abs(*when - Clock::now()), std::chrono::seconds(2));
  EXPECT_FALSE(screen->rateScreen->ActiveSelf());
}

// Each step shows the gallery at a number of days after the first run and answers the
// prompt (or not); the prompt shows after 1 day and after 7, never once rated.
TEST_F(GalleryScreenTest, RatingPromptAfterOneAndSevenDaysAndNeverAfterRating) {
  // Days count from the first run and may be fractions, so 0.99 stands just before the one-day
  // edge.
  struct Step {
    double days;
    bool shown;
    bool rate;  // press "Rate now" when shown
  };
  struct Schedule {
    const char* name;
    std::vector<Step> steps;
  };
  // Each showing uses up one of the two prompts. In "eight days late" both are already due on day
  // 8, so two calls on that day each show one, and days 9 and 30 have none left.
  const Schedule schedules[] = {
      {"eight days late", {{8, true, false}, {8, true, false}, {9, false, false}, {30, false, false}}},
      {"day by day", {{0.5, false, false}, {0.99, false, false}, {1, true, false}, {6.9, false, false}, {7, true, false}}},
      {"rated at once", {{1.5, true, true}, {8, false, false}}},
  };
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  for (const Schedule& schedule : schedules) {
    SCOPED_TRACE(schedule.name);
    // One screen serves all the schedules and the prompt's memory lives in these keys. Left in
    // place, the prompts used up by one schedule would be missing from the next.
    for (const char* key : {"RateTime", "Rate1dat", "Rate7dat", "RateApp"}) engine::PlayerPrefs::DeleteKey(key);
    Clock::time_point first = Clock::now();
    // With no stored time this call only starts the clock at the given moment; the steps below
    // measure from it.
    screen->CheckToShowRatePop(first);
    for (const Step& step : schedule.steps) {
      SCOPED_TRACE(step.days);
      // Hidden again before each step, so that an active prompt can only come from this step's own
      // call.
      screen->rateScreen->SetActive(false);
      // The days become seconds and then clock ticks: 0.5 days is 43200 seconds after the first
      // run.
      screen->CheckToShowRatePop(first + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(step.days * 86400)));
      EXPECT_EQ(screen->rateScreen->ActiveSelf(), step.shown);
      if (step.shown && step.rate) {
        // In "rated at once" this answer on day 1.5 is what keeps day 8 silent, although the seven
        // days have passed by then.
        ASSERT_TRUE(Press("RateYesBtn"));
      }
    }
  }
}

TEST_F(GalleryScreenTest, UnreadableRateTimeStartsTheScheduleAgain) {
  GalleryScreen* screen = ShowGallery();
  engine::PlayerPrefs::SetString("RateTime", "31.12.1999 23:59");  // written under another language
  Clock::time_point now = Clock::now();
  screen->CheckToShowRatePop(now);
  EXPECT_FALSE(screen->rateScreen->ActiveSelf());
  // The moment passed in is the one formatted here, so the texts can be compared exactly with no
  // allowance for elapsed time.
  EXPECT_EQ(engine::PlayerPrefs::GetString("RateTime"), engine::Culture::Current().FormatDateTime(now));
}

TEST_F(GalleryScreenTest, PullingTheCategoryGridPastTheEdgeRefreshesOnceUntilTheAnswer) {
  gallery->categoryBasicArts.Set("c1", Arts(6));
  gallery->currentCategory = "c1";
  GalleryScreen* screen = ShowGallery();
  engine::ui::RectTransform* container = screen->categoryContainer.Get();
  // The pull is made by moving the container down by hand: -90 stops short of the limit at -100,
  // and -150 lies beyond it.
  container->SetAnchoredPosition({0, -90});
  Step();
  EXPECT_FALSE(screen->isUpdating) << "not yet past -100";
  container->SetAnchoredPosition({0, -150});
  Step();
  EXPECT_TRUE(screen->isUpdating);
  // Ends the wait and brings up the category panel while the container still stands at -150, which
  // lets the next frame show whether a held pull would count twice.
  screen->ActivateCategories();  // the answer differs from the stored list
  EXPECT_FALSE(screen->isUpdating);
  EXPECT_TRUE(screen->ScreenGallery->ActiveSelf());
  EXPECT_FALSE(screen->ScreenRecent->ActiveSelf());
  Step();
  EXPECT_FALSE(screen->isUpdating) << "the same pull, still held past the edge, asks no more";
  container->SetAnchoredPosition({0, 0});
  // This frame at rest matters: the screen has to see the container back inside the limit before
  // another pull can count.
  Step();
  container->SetAnchoredPosition({0, -150});
  Step();
  EXPECT_TRUE(screen->isUpdating) << "a new pull asks again";
}

// "Reset all" lives in the settings, out of the gallery's crowded header.
TEST_F(GalleryScreenTest, ResetAllAsksFirst) {
  ShowGallery();
  EXPECT_EQ(FindActive("ResetAllBtn"), nullptr);
  ASSERT_TRUE(Press("SettingsBtn"));
  Step(30);
  ASSERT_TRUE(Press("ResetAllBtn"));
  Step(30);
  std::vector<std::string> texts, buttons;
  // Walks the whole scene and gathers the texts and button labels in sight. Inactive objects are
  // passed over, as hidden screens may carry texts of their own.
  engine::Engine::Instance().Scenes().ForEachObject([&](engine::GameObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* text = o.GetComponent<engine::ui::Text>(); text && !text->GetText().empty()) texts.push_back(text->GetText());
    // Finding the prefix at position 0 means the name starts with it. The label is read from the
    // button's first child.
    if (o.Name().rfind(PopupManager::kActionNamePrefix, 0) == 0) buttons.push_back(o.Child(0)->GetComponent<engine::ui::Text>()->GetText());
  });
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Alert!"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Do you want to reset all the colored artwork? This cannot be undone."),
            texts.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "Cancel"}));
}

// Three categories, of which c3 has no stored list. The lists of c1 and c2 differ in length, 3 and
// 5, so the grid's total tells which one filled it.
class DrawerTest : public BrowseTest {
 public:
  void SetUp() override {
    BrowseTest::SetUp();
    gallery->categoriesBasic = {MakeCategory("c1", "Flowers"), MakeCategory("c2", "Animals"),
                                MakeCategory("c3", "Mosaics")};
    gallery->categoryBasicArts.Set("c1", Arts(3, "flower"));
    gallery->categoryBasicArts.Set("c2", Arts(5, "animal"));
    gallery->currentCategory = "c1";
  }
  std::vector<CategoryCell*> Cells() {
    return engine::Engine::Instance().Scenes().FindObjectsOfType<CategoryCell>();
  }
  // Looks a cell up by category id, so no test depends on the order of cells in the scene. Cells
  // without a category are skipped, and an id that no cell holds gives null.
  CategoryCell* CellOf(const std::string& cid) {
    for (CategoryCell* cell : Cells())
      if (cell->category && cell->category->cid == cid) return cell;
    return nullptr;
  }
};

TEST_F(DrawerTest, ChoosingACategoryHighlightsItClosesTheDrawerAndFillsTheGrid) {
  GalleryScreen* gallery_screen = ShowGallery();
  ASSERT_TRUE(Press("MenuBtn"));
  RunFor(0.3);
  ASSERT_TRUE(screens->IsVisible(ScreenNames::DRAWER_SCREEN));
  ASSERT_EQ(Cells().size(), 3u);
  EXPECT_TRUE(CellOf("c1")->isActive);
  EXPECT_EQ(CellOf("c2")->txtTitle->GetText(), "Animals");
  // The current category: nothing happens.
  CellOf("c1")->OnPress();
  EXPECT_TRUE(screens->IsVisible(ScreenNames::DRAWER_SCREEN));
  // Both cells are looked up before the press, so the highlight is checked on the same two objects
  // right after it, before the frames in which the drawer closes.
  CategoryCell* first = CellOf("c1");
  CategoryCell* second = CellOf("c2");
  second->OnPress();
  EXPECT_EQ(gallery->currentCategory, "c2");
  EXPECT_TRUE(second->isActive);
  EXPECT_FALSE(first->isActive);
  Step(3);
  EXPECT_FALSE(screens->IsVisible(ScreenNames::DRAWER_SCREEN));
  EXPECT_TRUE(gallery_screen->ScreenGallery->ActiveSelf());
  EXPECT_EQ(gallery_screen->mListItemTotalCount, 5);
  // Five artworks at two per row need three rows, the last one half filled.
  EXPECT_EQ(gallery_screen->mListView->RowCount(), 3);
  EXPECT_EQ(gallery_screen->categoryTitle->GetText(), "Animals");
}

// Each case a fresh game: the gallery screen's template is built once per run.
struct TabsCase {
  const char* locale;
  const char* firstTab;
  bool firstIsRightmost;
};
class GalleryTabsTest : public BrowseTest, public ::testing::WithParamInterface<TabsCase> {
 public:
  // The locale is set through a static call and outlives the test object. The test framework runs
  // this even after a failed assertion, so a failing case does not pass its language on.
  void TearDown() override {
    engine::Culture::SetCommandLineLocale("");
    BrowseTest::TearDown();
  }
};

TEST_P(GalleryTabsTest, TabsAreTranslatedAndReadFromTheRightInArabic) {
  // Set before the gallery is shown, because the tabs take their texts and their order while the
  // screen is built.
  engine::Culture::SetCommandLineLocale(GetParam().locale);
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->tabButtons.size(), 5u);
  // Only the two ends of the row are compared: reading from the right puts the first tab at the
  // larger x.
  float first = engine::ui::RectTransform::Of(screen->tabButtons.front().Get())->AnchoredPosition().x;
  float last = engine::ui::RectTransform::Of(screen->tabButtons.back().Get())->AnchoredPosition().x;
  EXPECT_EQ(first > last, GetParam().firstIsRightmost);
  EXPECT_EQ(screen->tabButtons.front()->GetComponentInChildren<engine::ui::Text>()->GetText(), GetParam().firstTab);
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryTabsTest,
                         ::testing::Values(TabsCase{"en-US", "Latest", false}, TabsCase{"fr-FR", "Nouveautés", false},
                                           TabsCase{"ar", "الأحدث", true}),
                         [](const ::testing::TestParamInfo<TabsCase>& info) {
                           // Test names may hold only letters, digits and underscores, so "en-US"
                           // becomes "en_US".
                           std::string name = info.param.locale;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace browse_test
