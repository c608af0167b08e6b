// The row rule, the row layout per device kind, and the thumbnail cell: badges from dates
// in two cultures, the loader, taps, and resets.
#include <chrono>

#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/common/PlatformDetect.h"
#include "engine/core/settings.h"
#include "engine/device/culture.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_transform.h"
#include "tests/app/screens/browse_fixture.h"

namespace browse_test {
namespace {

using std::chrono::hours;
using Clock = std::chrono::system_clock;

// Checks the grid from the arithmetic up to the finished cell: how many rows a list needs, how a
// row is laid out on phones and tablets, and which badges, labels and taps a thumbnail offers. The
// row and date rules are static functions tested with plain values, while the cell cases show the
// gallery and reach a thumbnail through its row. A cell begins with its loader showing, and it
// takes a preview event for its own file to end that. Lists, progress and device kind are set
// before the gallery is shown, since the cells are filled from them.
TEST(GridRowsTest, RowsAreTheItemsDividedByThePerRowCountRoundedUp) {
  struct Case {
    int total, perRow, rows;
  };
  // A remainder costs one more row: 1000 artworks at three per row fill 333 rows and leave one
  // over, which makes 334. An empty list has no row at all.
  for (Case c : {Case{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {3, 2, 2}, {5, 2, 3}, {0, 3, 0}, {1, 3, 1}, {3, 3, 1}, {4, 3, 2},
                 {1000, 2, 500}, {1000, 3, 334}}) {
    EXPECT_EQ(GridRows::RowCount(c.total, c.perRow), c.rows) << c.total << " / " << c.perRow;
  }
}

// The category grid with five artworks: phones show 3 rows (the last with one cell),
// tablets 2 rows (the last with two of three cells).
class CategoryGridTest : public BrowseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CategoryGridTest, FiveArtworksFillRowsByDeviceKind) {
  // Turned into a string first, because comparing the two character pointers would compare
  // addresses and not the text.
  bool tablet = std::string(GetParam()) == "Tablet";
  // Has to come before the gallery is shown, as the cells per row and the row height follow from
  // the device kind.
  PlatformDetect::DeviceType = tablet ? DeviceType::TABLET : DeviceType::PHONE;
  gallery->categoryBasicArts.Set("c1", Arts(5));
  gallery->currentCategory = "c1";
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  engine::ui::RecyclingListView* list = screen->mListView.Get();
  EXPECT_EQ(GalleryScreen::mItemCountPerRow, tablet ? 3 : 2);
  EXPECT_EQ(list->RowCount(), tablet ? 2 : 3);
  EXPECT_FLOAT_EQ(list->rowHeight, tablet ? 350.0f : 510.0f);
  engine::GameObject* last = list->RowAt(list->RowCount() - 1);
  ASSERT_NE(last, nullptr);
  auto* row = last->GetComponent<GalleryItem>();
  std::vector<bool> shown;
  // The comparison below also fixes the number of cells: a row holds three on both kinds, and a
  // phone keeps the third one hidden.
  for (int k = 0; k < row->Count(); ++k) shown.push_back(row->GetThumbnail(k)->Object()->ActiveSelf());
  EXPECT_EQ(shown, tablet ? (std::vector<bool>{true, true, false}) : (std::vector<bool>{true, false, false}));
  // The last row starts at the full rows before it times the cells per row: 1 x 3 gives art3 on a
  // tablet, 2 x 2 gives art4 on a phone.
  EXPECT_EQ(row->GetThumbnail(0)->currentWallpaper->filename(), tablet ? "art3.png" : "art4.png");
  // The row's cells take the layout of the device kind.
  EXPECT_FLOAT_EQ(engine::ui::RectTransform::Of(row->GetThumbnail(0)->Object())->SizeDelta().x, tablet ? 320.0f : 470.0f);
  // An index outside the row's three cells gives null, on either side of the range.
  EXPECT_EQ(row->GetThumbnail(-1), nullptr);
  EXPECT_EQ(row->GetThumbnail(3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CategoryGridTest, ::testing::Values("Phone", "Tablet"));

// The moment is passed in, so the edge can be hit exactly: an age of 24 hours still counts as new.
// A release still to come has a negative age and counts too.
TEST(ThumbnailBadgeTest, NewMeansReleasedWithinADayFutureIncludedAndNeverUnreadable) {
  Clock::time_point now = Clock::now();
  EXPECT_TRUE(RecentThumbnail::IsNew(now - hours(20), now));
  EXPECT_TRUE(RecentThumbnail::IsNew(now - hours(24), now));
  EXPECT_FALSE(RecentThumbnail::IsNew(now - hours(30), now));
  EXPECT_TRUE(RecentThumbnail::IsNew(now + hours(24 * 30), now));
  EXPECT_FALSE(RecentThumbnail::IsNew(std::nullopt, now));
}

TEST(ThumbnailBadgeTest, DailyLabelReadsAndWritesTheDeviceCulture) {
  struct Case {
    const char* culture;
    const char* date;
    const char* label;
  };
  const Case cases[] = {
      {"en-US", "2024-03-07 18:00:00", "March 07"},
      {"fr-FR", "2024-03-07 18:00:00", "07 mars"},
      // The same text read month first and day first.
      {"en-US", "07/03/2024 18:00:00", "July 03"},
      {"fr-FR", "07/03/2024 18:00:00", "07 mars"},
      // An unreadable date is 1 January of year 1.
      {"en-US", "soon", "January 01"},
      {"fr-FR", "soon", "01 janvier"},
      {"de-DE", "2024-03-07 18:00:00", "07. März"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.culture) + " " + c.date);
    // The current culture follows this setting, and both the reading of the date and the writing
    // of the label go through it, so it has to be set before either.
    engine::Settings::Set("locale", c.culture);
    EXPECT_EQ(RecentThumbnail::DailyLabelText(engine::Culture::Current().ParseDateTime(c.date)), c.label);
  }
  // A plain test has no fixture to undo the setting. The checks above do not end the test when
  // they fail, so this line is reached in that case too.
  engine::Settings::Set("locale", "");
}

class ThumbnailCellTest : public BrowseTest {
 public:
  // Shows the list as the current category and returns the cell of its first artwork. The list
  // must not be empty, since the first row is used without a check.
  RecentThumbnail* FirstCell(const HDWallpaperList& arts) {
    gallery->categoryBasicArts.Set("c1", arts);
    gallery->currentCategory = "c1";
    GalleryScreen* screen = ShowGallery();
    return screen->mListView->RowAt(0)->GetComponent<GalleryItem>()->GetThumbnail(0);
  }
};

TEST_F(ThumbnailCellTest, BadgesFollowTheDatesAndTheProgress) {
  // Twenty and thirty hours lie on either side of the 24-hour limit, with hours to spare for the
  // time the test itself takes.
  std::string recent = engine::Culture("en-US").FormatDateTime(Clock::now() - hours(20));
  std::string old = engine::Culture("en-US").FormatDateTime(Clock::now() - hours(30));
  HDWallpaperList arts = {Art("fresh", recent), Art("old", old), Art("undated", "not a date"),
                          Art("future", "2099-01-01 18:00:00")};
  // The flag tells finished work from started work: the finished artwork gets a checkmark, the
  // started one does not.
  WriteProgress(*arts[1], true);
  WriteProgress(*arts[2], false);
  gallery->categoryBasicArts.Set("c1", arts);
  gallery->currentCategory = "c1";
  GalleryScreen* screen = ShowGallery();
  DeliverPreviews();
  // Turns a list index into row and cell at two per row: index 3 is the second cell of the second
  // row.
  auto cell = [&](int i) {
    return screen->mListView->RowAt(i / 2)->GetComponent<GalleryItem>()->GetThumbnail(i % 2);
  };
  EXPECT_TRUE(cell(0)->ShowsNewIcon());
  EXPECT_FALSE(cell(1)->ShowsNewIcon());
  EXPECT_FALSE(cell(2)->ShowsNewIcon());
  EXPECT_TRUE(cell(3)->ShowsNewIcon());
  EXPECT_FALSE(cell(0)->ShowsCheckmark());
  EXPECT_TRUE(cell(1)->ShowsCheckmark());
  EXPECT_FALSE(cell(2)->ShowsCheckmark());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(cell(i)->ShowsDailyText()) << "only the daily mode labels dates";
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(cell(i)->IsLoading());
}

TEST_F(ThumbnailCellTest, DailyModeLabelsTheDateInTheCulture) {
  engine::Settings::Set("locale", "fr-FR");
  // The mode and the list are set before the screen is shown, so the recent panel's first loading
  // is already the daily one.
  gallery->SetDailyState();
  gallery->dailyArts = {Art("d0", "2024-03-07 18:00:00"), Art("d1", "2024-03-06")};
  GalleryScreen* screen = ShowGallery();
  ASSERT_NE(screen, nullptr);
  RunFor(0.2);  // the recent panel builds its grid 0.1 s after it is created
  // Found by its artwork's id, wherever the cell stands in the scene; cells with no artwork yet
  // are skipped.
  RecentThumbnail* featured = nullptr;
  for (RecentThumbnail* c : engine::Engine::Instance().Scenes().FindObjectsOfType<RecentThumbnail>())
    if (c->currentWallpaper && c->currentWallpaper->id == "d1") featured = c;
  ASSERT_NE(featured, nullptr);
  DeliverPreviews();
  EXPECT_TRUE(featured->ShowsDailyText());
  EXPECT_EQ(featured->DailyLabel(), "06 mars");
}

TEST_F(ThumbnailCellTest, TapWaitsForThePreviewThenOpensTheArtwork) {
  HDWallpaperList arts = Arts(2);
  RecentThumbnail* cell = FirstCell(arts);
  ASSERT_TRUE(cell->IsLoading());
  cell->OnClick();
  EXPECT_EQ(gallery->CurrentSVG(), nullptr) << "a tap while the loader shows is ignored";
  // The event reaches every listening cell and carries the file name, by which a cell tells its
  // own preview from the others.
  GalleryManager::OnImageLoaded.Raise("art1.png", Picture());
  EXPECT_TRUE(cell->IsLoading()) << "another artwork's preview leaves the cell as it was";
  GalleryManager::OnImageLoaded.Raise("art0.png", Picture());
  EXPECT_FALSE(cell->IsLoading());
  cell->OnClick();
  // Compares pointers: the opened artwork is the very object from the list, not an equal one.
  EXPECT_EQ(gallery->CurrentSVG(), arts[0]);
}

TEST_F(ThumbnailCellTest, ResettingTheArtworkShowsTheLoaderAgain) {
  HDWallpaperList arts = Arts(2);
  WriteProgress(*arts[0], true);
  RecentThumbnail* cell = FirstCell(arts);
  DeliverPreviews();
  ASSERT_TRUE(cell->ShowsCheckmark());
  gallery->Reset("art1.png");
  EXPECT_FALSE(cell->IsLoading()) << "another artwork's reset";
  gallery->Reset("art0.png");
  EXPECT_TRUE(cell->IsLoading());
  // The preview has to arrive again, for the reset put the cell back to waiting.
  DeliverPreviews();
  EXPECT_FALSE(cell->ShowsCheckmark()) << "the progress went with the reset";
}

}  // namespace
}  // namespace browse_test
