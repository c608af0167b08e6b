// The recent panel (latest, daily with its countdown), the works panel's tabs, the story
// panel, the stepped strip, and the screen dump.
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/catalogue/MPEvents.h"
#include "app/automation/ScreenCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/ContentMovment.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/gallery/views/StoryCell.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/gallery/views/MyFeedsScreen.h"
#include "app/gallery/views/RecentScreen.h"
#include "app/gallery/views/StoryScreen.h"
#include "app/persistence/Utils.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/device/culture.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/app/screens/browse_fixture.h"

namespace browse_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Exercises the panels behind the gallery's tabs: the recent panel with its daily countdown, the
// works and story panels, the freestyle strip and the dump of the screen. The fixture shows the
// gallery once with empty lists, so a case then fills the manager's lists and makes a panel load
// them by a tab press, an event or a direct update. Cases about the daily release hand the panel a
// chosen time instead of waiting for the clock. The dump cases read back as JSON what is on the
// screen, including how the texts were shaped.
TEST(CountdownTest, HoursMinutesSecondsWithoutLeadingZeros) {
  EXPECT_EQ(RecentScreen::CountdownText(30min), "0hr 30min 0sec");
  EXPECT_EQ(RecentScreen::CountdownText(1h + 2min + 3s), "1hr 2min 3sec");
  EXPECT_EQ(RecentScreen::CountdownText(23h + 59min + 59s), "23hr 59min 59sec");
  EXPECT_EQ(RecentScreen::CountdownText(0s), "0hr 0min 0sec");
}

// The gallery is already up when a test body starts, so a list filled there appears only after a
// tab press, an event or a call of UdateUI.
class RecentPanelTest : public BrowseTest {
 public:
  void SetUp() override {
    BrowseTest::SetUp();
    screen = ShowGallery();
    RunFor(0.2);  // the panel builds its grid 0.1 s after it is created
    recent = screen->ScreenRecent->GetComponent<RecentScreen>();
  }
  // Daily artworks, the newest released at 18:00 of 7 March 2024 (local time).
  void Dailies(int n) {
    // Only the first artwork carries a time of day; the next is dated a day earlier, so daily1
    // gets 2024-03-06. The mode is switched as well, but the panel still has to be updated by the
    // caller.
    gallery->dailyArts.clear();
    for (int i = 0; i < n; ++i) gallery->dailyArts.push_back(Art("daily" + std::to_string(i), i == 0 ? "2024-03-07 18:00:00" : "2024-03-0" + std::to_string(7 - i)));
    gallery->SetDailyState();
  }
  // Reads the same text that Dailies gives the first artwork, in the same culture, so offsets from
  // it are exact.
  Clock::time_point Release() { return *engine::Culture::Current().ParseDateTime("2024-03-07 18:00:00"); }
  float GridTop() { return recent->rectListView->OffsetMax().y; }
  // Does by hand what a frame would do for the grid. The layout comes first, as the rows are
  // placed from the sizes it produces.
  void Layout() {
    engine::ui::RectTransform::Of(recent->Object())->ForceLayout();
    recent->mListView->UpdateRows();
  }
  GalleryScreen* screen = nullptr;
  RecentScreen* recent = nullptr;
};

TEST_F(RecentPanelTest, DailyPhasesAtTheEdges) {
  Dailies(4);
  struct Case {
    const char* name;
    Clock::duration sinceRelease;
    bool featured, timer;
    int dailyIndex, total;
  };
  // The phase follows from the days since the release. From 0 to 1, both included, the artwork is
  // featured; between -1 and 0 the timer runs; anything else shows the card without a timer. A day
  // and a half ahead is -1.5, so it has no timer yet. In the first two phases the grid leaves out
  // the first artwork, so it starts at index 1 with 4 - 1 = 3 items.
  const Case cases[] = {
      {"half an hour before (-1 < days < 0)", -30min, false, true, 1, 3},
      {"exactly at the release (0)", 0s, true, false, 1, 3},
      {"exactly a day after (1)", 24h, true, false, 1, 3},
      {"a second over a day after", 24h + 1s, false, false, 0, 4},
      {"a day and a half ahead", -36h, false, false, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recent->UdateUI(Release() + c.sinceRelease);
    EXPECT_EQ(recent->dailyThumbnail->Object()->ActiveSelf(), c.featured);
    EXPECT_EQ(recent->commingSoonDaily->ActiveSelf(), !c.featured);
    EXPECT_EQ(recent->timerDaily->Object()->ActiveSelf(), c.timer);
    EXPECT_EQ(recent->dailyIndex, c.dailyIndex);
    EXPECT_EQ(recent->mListItemTotalCount, c.total);
    // The featured picture stands above the grid and pushes the grid's top edge down by 300; in
    // the other phases the edge returns to its original place.
    EXPECT_FLOAT_EQ(GridTop(), recent->offsetMaxY - (c.featured ? 300 : 0));
  }
}

TEST_F(RecentPanelTest, WithoutAReadableDailyDateItIsComingSoonWithEveryArtworkListed) {
  Dailies(3);
  gallery->dailyArts[0]->image_date = "someday";
  recent->UdateUI(Clock::now());
  // With no date the result is a number far outside both the timer's and the featured range, which
  // leads to the plain card and the full list.
  EXPECT_EQ(RecentScreen::DaysSinceRelease(std::nullopt, Clock::now()), -999);
  EXPECT_FALSE(recent->dailyThumbnail->Object()->ActiveSelf());
  EXPECT_FALSE(recent->timerDaily->Object()->ActiveSelf());
  EXPECT_EQ(recent->dailyIndex, 0);
  EXPECT_EQ(recent->mListItemTotalCount, 3);
  // With no daily artwork at all there is no first one to take a date from, and the update has to
  // manage that too.
  gallery->dailyArts.clear();
  recent->UdateUI(Clock::now());
  EXPECT_EQ(recent->mListItemTotalCount, 0);
}

TEST_F(RecentPanelTest, CountdownRunsToTheReleaseThenFeaturesTheArtwork) {
  Dailies(3);
  recent->UdateUI(Release() - 30min);
  // The remaining time is taken from the moment passed in: five seconds into the last half hour
  // leaves 29 minutes 55 seconds.
  recent->Tick(Release() - 30min + 5s);
  EXPECT_EQ(recent->timerDaily->GetText(), "0hr 29min 55sec");
  // The grid starts with the second daily artwork.
  engine::GameObject* row = recent->mListView->RowAt(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetComponent<GalleryItem>()->GetThumbnail(0)->currentWallpaper->id, "daily1");
  // Reaching the release exactly is enough to end the countdown. The same tick hides the timer and
  // the card, and features the first artwork.
  recent->Tick(Release());
  EXPECT_FALSE(recent->timerDaily->Object()->ActiveSelf());
  EXPECT_TRUE(recent->dailyThumbnail->Object()->ActiveSelf());
  EXPECT_EQ(recent->dailyThumbnail->currentWallpaper->id, "daily0");
  EXPECT_FALSE(recent->commingSoonDaily->ActiveSelf());
  EXPECT_FLOAT_EQ(GridTop(), recent->offsetMaxY - 300);
}

// World heights of a laid-out element's lower and upper edges.
float WorldBottom(engine::GameObject* o) {
  engine::Rect r = engine::ui::RectTransform::Of(o)->GetRect();
  // The rect's lower left corner is given in the element's own space. In world space the heights
  // of elements with different parents can be compared.
  return o->TransformPoint({r.x, r.y, 0}).y;
}
float WorldTop(engine::GameObject* o) {
  engine::Rect r = engine::ui::RectTransform::Of(o)->GetRect();
  return o->TransformPoint({r.x, r.y + r.height, 0}).y;
}

// The panels over the grid's lower part (the daily coming-soon card, the freestyle
// category strip) never lie over a cell: the grid ends above the one shown, and scrolled
// to its end it shows its last row whole. Without such a panel the grid reaches down to
// where it was laid out.
TEST_F(RecentPanelTest, PanelsAtTheBottomLeaveEveryCellInSight) {
  engine::GameObject* grid = recent->mListView->Object();
  // Measured before a panel covers the lower part, as the height the grid must come back to when
  // none is shown.
  float laidOutBottom = WorldBottom(grid);
  // Takes the panel that is on screen, or null when there is none. The small allowances absorb
  // rounding in the transforms.
  auto expectInSight = [&](engine::GameObject* panel) {
    if (panel) EXPECT_GE(WorldBottom(grid), WorldTop(panel) - 0.01f);
    else EXPECT_NEAR(WorldBottom(grid), laidOutBottom, 0.01f);
    // Position 0 is the end of the list, where the last row would be the one to slip under a
    // panel.
    grid->GetComponent<engine::ui::ScrollRect>()->SetVerticalNormalizedPosition(0);
    Layout();
    engine::GameObject* row = recent->mListView->RowAt(recent->mListView->RowCount() - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_GE(WorldBottom(row), WorldBottom(grid) - 0.01f);
    EXPECT_LE(WorldTop(row), WorldTop(grid) + 0.01f);
  };
  Dailies(9);
  ASSERT_TRUE(Press("TabDaily"));
  struct Case {
    const char* name;
    Clock::duration sinceRelease;
    bool card;
  };
  const Case cases[] = {
      {"counting down", -30min, true}, {"released long ago", 48h, true}, {"featured", 1h, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Laid out and scrolled by hand: a frame would run the countdown on the real clock.
    recent->UdateUI(Release() + c.sinceRelease);
    Layout();
    // Makes sure the phase really shows or hides the card; otherwise the check after it would
    // measure against the wrong panel.
    ASSERT_EQ(recent->commingSoonDaily->ActiveInHierarchy(), c.card);
    expectInSight(c.card ? recent->commingSoonDaily.Get() : nullptr);
  }
  {
    SCOPED_TRACE("freestyle");
    // The list is filled before the press, because the press is what loads it into the panel.
    gallery->recentFreestyleArts = Arts(9, "free");
    ASSERT_TRUE(Press("TabFreestyle"));
    Layout();
    ASSERT_TRUE(recent->freestyleCategories->ActiveInHierarchy());
    expectInSight(recent->freestyleCategories.Get());
  }
  {
    SCOPED_TRACE("latest");
    gallery->recentBasicArts = Arts(9, "latest");
    ASSERT_TRUE(Press("TabLatest"));
    Layout();
    // Coming from the freestyle tab, the grid has to give up the space kept free for the strip and
    // reach its first bottom edge again.
    expectInSight(nullptr);
  }
}

TEST_F(RecentPanelTest, LatestListAndItsPullToRefresh) {
  gallery->recentBasicArts = Arts(7, "latest");
  // Starts from the daily mode, so the tab press has a mode to leave.
  gallery->SetDailyState();
  ASSERT_TRUE(Press("TabLatest"));
  EXPECT_EQ(recent->mListItemTotalCount, 7);
  EXPECT_EQ(recent->mListView->RowCount(), 4);
  EXPECT_TRUE(gallery->currentCategory.empty());
  EXPECT_FALSE(recent->refreshIndicator->ActiveSelf());
  // Moves the content down as a pull would; the frame after it notices the pull and starts the
  // refresh.
  recent->content->SetAnchoredPosition({0, -150});
  Step();
  EXPECT_TRUE(recent->isUpdating);
  Step();
  EXPECT_TRUE(recent->refreshIndicator->ActiveSelf());  // the pull shows it is refreshing
  // The new list ends the refresh and rebuilds the grid.
  gallery->recentBasicArts = Arts(9, "latest");
  // Stands in for the catalogue's answer. The manager's list is replaced first, so that list and
  // event agree when the panel rebuilds: nine artworks at two per row make five rows.
  MPEvents::OnArtDataFetched.Raise(gallery->recentBasicArts);
  EXPECT_FALSE(recent->isUpdating);
  EXPECT_EQ(recent->mListView->RowCount(), 5);
  // Letting go of the pull and running frames takes the indicator away, now that nothing is being
  // refreshed.
  recent->content->SetAnchoredPosition({0, 0});
  Step(2);
  EXPECT_FALSE(recent->refreshIndicator->ActiveSelf());
}

TEST_F(RecentPanelTest, WorksTabsChooseTheListAndColourTheirLabels) {
  gallery->dataBasicUnfinished = Arts(3, "started");
  gallery->dataBasicFinished = Arts(1, "done");
  gallery->dataFreestyleFinished = Arts(5, "painted");
  ASSERT_TRUE(Press("TabMyWorks"));
  auto* works = screen->ScreenMyWorks->GetComponent<MyFeedsScreen>();
  // Compares addresses: the panel shows the manager's own list, not a copy, so the choice of tab
  // is a choice of pointer.
  EXPECT_EQ(works->displayData, &gallery->dataBasicUnfinished);
  EXPECT_EQ(works->mListView->RowCount(), 2);
  auto labelColour = [](engine::ui::Toggle* toggle) {
    return toggle->Object()->FindChild("Label")->GetComponent<engine::ui::Text>()->color;
  };
  ASSERT_TRUE(Press("FinishedTab"));
  EXPECT_EQ(works->displayData, &gallery->dataBasicFinished);
  // Both toggles are checked, since choosing one has to switch the other off, and the label
  // colours have to follow.
  EXPECT_TRUE(works->toggles[1]->IsOn());
  EXPECT_FALSE(works->toggles[0]->IsOn());
  EXPECT_EQ(labelColour(works->toggles[1].Get()), engine::Color::White());
  EXPECT_EQ(labelColour(works->toggles[0].Get()), SVG::Utils::GetColorFromHex("#C577CF"));
  ASSERT_TRUE(Press("FreestyleTab"));
  EXPECT_EQ(gallery->CurrentState(), eState::Freestyle);
  EXPECT_EQ(works->displayData, &gallery->dataFreestyleFinished);
  // Five painted works at two per row fill three rows.
  EXPECT_EQ(works->mListView->RowCount(), 3);
  EXPECT_FALSE(works->toggles[0]->Object()->ActiveInHierarchy()) << "freestyle works have no progress tabs";
}

TEST_F(RecentPanelTest, StoriesShowTheirPictureCountAndOpenTheirPage) {
  CategoryPtr valley = MakeCategory("s1", "A day in the valley");
  // The count is text that comes with the story and is shown as it stands: the cell says 12
  // pictures although only five artworks are stored.
  valley->total_wallpaper = "12";
  valley->category_description = "Morning to night";
  gallery->categoriesStory = {valley, MakeCategory("s2", "Windows")};
  gallery->categoryStoryArts.Set("s1", Arts(5, "valley"));
  ASSERT_TRUE(Press("TabStories"));
  RunFor(0.1);
  std::vector<StoryCell*> cells = engine::Engine::Instance().Scenes().FindObjectsOfType<StoryCell>();
  ASSERT_EQ(cells.size(), 2u);
  // The two cells may come in either order, so the story is picked by its category.
  StoryCell* first = cells[0]->category == valley ? cells[0] : cells[1];
  EXPECT_EQ(first->txtDescription->GetText(), "12 pictures");
  first->OnPress();
  auto* story = screen->StoryScreen->GetComponent<StoryScreen>();
  EXPECT_TRUE(story->ArtworksScreen->ActiveSelf());
  EXPECT_FALSE(story->CategoriesScreen->ActiveSelf());
  EXPECT_EQ(story->TxtTitle->GetText(), "A day in the valley");
  EXPECT_EQ(story->TxtDescription->GetText(), "Morning to night");
  EXPECT_EQ(gallery->currentCategory, "s1");
  EXPECT_EQ(story->mListView_StoryArtworks->RowCount(), 3);
  Step(2);
  // The third row begins with index 4, the last of the five artworks, so only its first cell is in
  // use.
  engine::GameObject* last = story->mListView_StoryArtworks->RowAt(2);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->GetComponent<GalleryItem>()->GetThumbnail(0)->Object()->ActiveSelf());
  EXPECT_FALSE(last->GetComponent<GalleryItem>()->GetThumbnail(1)->Object()->ActiveSelf());
  // A story whose artworks have not arrived opens empty.
  story->OnStoryCategoryPress(gallery->categoriesStory[1]);
  // The story s2 has no stored list, and the five artworks of the story before it must not stay in
  // the grid.
  EXPECT_EQ(story->mListView_StoryArtworks->RowCount(), 0);
}

TEST_F(RecentPanelTest, StripStepsRightOverFiftyFrames) {
  gallery->categoriesFreestyle = {MakeCategory("f1", "One"), MakeCategory("f2", "Two"), MakeCategory("f3", "Three"),
                                  MakeCategory("f4", "Four"), MakeCategory("f5", "Five"), MakeCategory("f6", "Six")};
  ASSERT_TRUE(Press("TabFreestyle"));
  Step(2);
  engine::GameObject* strip = FindActive("Strip");
  ASSERT_NE(strip, nullptr);
  auto* scroll = strip->GetComponent<engine::ui::ScrollRect>();
  auto* mover = strip->GetComponent<ContentMovment>();
  // So close to the right end there is no room for another step, and the position must not move.
  scroll->SetHorizontalNormalizedPosition(0.95f);
  mover->Right();
  Step(5);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.95f, 1e-4) << "near the end a step starts nothing";
  scroll->SetHorizontalNormalizedPosition(0.2f);
  // At this speed a frame moves the strip by 0.005, so ten frames take it from 0.2 to about 0.25.
  // The tolerance is a little more than one frame, which allows the movement to begin a frame
  // early or late.
  mover->speed = 0.3f;
  mover->Right();
  Step(10);
  // 0.3 x 1/60 s per frame.
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.2f + 10 * 0.005f, 0.006f);
}

TEST_F(RecentPanelTest, ScreenDumpListsCellsWithTheirBadgesAndButtons) {
  // Released an hour ago, the first artwork lies well within the day that earns the new badge.
  gallery->recentBasicArts = {Art("fresh", engine::Culture::Current().FormatDateTime(Clock::now() - 1h)), Art("old")};
  ASSERT_TRUE(Press("TabLatest"));
  MPEvents::OnArtDataFetched.Raise(gallery->recentBasicArts);
  Step(2);
  // Ends the loaders, without which the cells would still be reported as loading.
  DeliverPreviews();
  Step();
  // Kept in a variable of its own: the loop refers to elements inside it, and a temporary dump
  // would be gone before the loop began.
  nlohmann::json dump = ScreenCommands::DumpScreen();
  EXPECT_EQ(dump["screen"], "GalleryScreen");
  std::map<std::string, nlohmann::json> cells;
  bool menu = false;
  for (const nlohmann::json& e : dump["elements"]) {
    // Keyed by file name, so the size checked below counts different artworks, not entries.
    if (e["type"] == "cell") cells[e["filename"]] = e;
    if (e["name"] == "MenuBtn") {
      menu = true;
      EXPECT_EQ(e["type"], "button");
      EXPECT_GE(e["rect"]["x"].get<int>(), 0);
      EXPECT_LT(e["rect"]["y"].get<int>(), 200) << "top-left origin: the menu sits at the top";
      // "≡ Categories": drawn as 12 glyphs, left to right.
      EXPECT_EQ(e["shaped"]["glyphs"], 12);
      EXPECT_EQ(e["shaped"]["direction"], "ltr");
    }
  }
  // Without this a dump with no menu button would pass, as the checks on the button would never
  // run.
  EXPECT_TRUE(menu);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(cells["fresh.png"]["badges"]["new"].get<bool>());
  EXPECT_FALSE(cells["old.png"]["badges"]["new"].get<bool>());
  EXPECT_FALSE(cells["old.png"]["loading"].get<bool>());
}

class ArabicScreenDumpTest : public BrowseTest {
 public:
  // The language comes before the base setup, so whatever that builds already finds Arabic in
  // place. The teardown goes the other way round and changes the locale last.
  void SetUp() override {
    engine::Culture::SetCommandLineLocale("ar");
    BrowseTest::SetUp();
  }
  void TearDown() override {
    BrowseTest::TearDown();
    engine::Culture::SetCommandLineLocale("");
  }
};

TEST_F(ArabicScreenDumpTest, TellsHowEachTextWasShaped) {
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  Step(2);
  bool found = false;
  nlohmann::json dump = ScreenCommands::DumpScreen();
  for (const nlohmann::json& e : dump["elements"])
    if (e["name"] == "TabLatest") {
      found = true;
      // The dump gives the text in reading order, as it was written, whatever direction it was
      // drawn in.
      EXPECT_EQ(e["text"], "الأحدث");
      EXPECT_EQ(e["shaped"]["direction"], "rtl");
      EXPECT_FALSE(e["shaped"]["mixed"].get<bool>());
      // The word has six letters; with lam and alef drawn as one, five glyphs remain.
      EXPECT_EQ(e["shaped"]["glyphs"], 5) << "lam and alef join into one glyph";
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace browse_test
