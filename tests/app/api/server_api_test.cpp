// ServerApi against the fixture catalogue: query texts, stored answers, fallbacks.
#include <gtest/gtest.h>

#include "app/catalogue/MPEvents.h"
#include "app/catalogue/records/CategoryListResponse.h"
#include "app/catalogue/records/LatestResponse.h"
#include "app/common/MPConstants.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/api_fixture.h"

namespace nettest {
namespace {

using engine::PlayerPrefs;

// Fixture for the tests that talk to the test server or listen to MPEvents; the tests of plain
// record parsing use TEST and need none of it.
class ServerApiTest : public ApiTest {
 protected:
  // Handlers capture locals of the test body by reference, and those are gone once TearDown runs.
  // The subscriptions are therefore dropped before the base class takes down the rest.
  void TearDown() override {
    subscriptions.clear();
    ApiTest::TearDown();
  }
  // Keeps subscriptions alive until TearDown. A test whose handlers must end sooner, such as one
  // round of a loop, holds its Subscription in a local instead.
  std::vector<engine::Subscription> subscriptions;
};

TEST_F(ServerApiTest, BaseUrlComesFromSettings) {
  // The port belongs to the host setting: BASEURL puts the scheme in front of the whole value and
  // the path behind it.
  engine::Settings::Set("catalogue.host", "cat.example:8443");
  EXPECT_EQ(MPConstants::BASEURL(), "https://cat.example:8443/catalogue/api.php?");
  // This switch is static, so it outlives the test and is put back by hand below. The checks in
  // between are EXPECT, not ASSERT, so that a failure still reaches the reset.
  MPConstants::FOR_TESTING = true;
  engine::Settings::Set("catalogue.testHost", "test.example");
  EXPECT_EQ(MPConstants::BASEURL(), "https://test.example/catalogue-test/api.php?");
  MPConstants::FOR_TESTING = false;
}

TEST_F(ServerApiTest, QueriesSendTheirWordsAndEscapeTheCategoryId) {
  api->GetCategoriesBasic();
  api->GetCategoriesStory();
  api->GetCategoriesFreestyle();
  api->GetBasicLatestArts(0);
  api->GetDailyArts();
  api->GetFreestyleLatestArts();
  api->GetBasicArtsByCategory("12");
  api->GetFreestyleArtsByCategory("30");
  // Unescaped, this id would end at the & and add a second parameter x=2. Escaped, & becomes %26
  // and = becomes %3D, so the server receives it as one value.
  api->GetStoryArtsByCategory("1&x=2");
  // Nine calls, nine requests: a query that is never sent makes the wait fail here rather than the
  // comparison below.
  ASSERT_TRUE(RunUntil([] { return TestServer::Get().Targets().size() == 9; }));
  auto targets = TestServer::Get().Targets();
  // Arrival order is not part of what is tested, so both lists are sorted before they are
  // compared.
  std::sort(targets.begin(), targets.end());
  std::vector<std::string> expected;
  for (const char* q : {"cat_list", "story_cat_list", "freestyle_cat_list", "latest", "latest_daily", "freestyle",
                        "cat_id=12", "freestyle_cat_id=30", "story_cat_id=1%26x%3D2"})
    expected.push_back(std::string("/catalogue/api.php?") + q);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);
}

TEST_F(ServerApiTest, AnswersAreAnnouncedAndStoredOnePerFrameInOrder) {
  // Both handlers append here, so the index of an entry shows the order in which the answers were
  // announced.
  std::vector<std::string> seen;
  CategoryList categories;
  subscriptions.push_back(MPEvents::OnCategoryListFetched.Add([&](const CategoryList& list) {
    categories = list;
    seen.push_back("categories");
  }));
  subscriptions.push_back(MPEvents::OnCategoryArtsFetched.Add([&](const std::string& id, const HDWallpaperList& list) {
    seen.push_back("arts " + id + " " + std::to_string(list.size()));
  }));
  api->GetCategoriesBasic();
  // The wait ends with the announcement, which comes before the write to the preferences.
  ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(categories[1]->cid, "12");
  EXPECT_EQ(categories[1]->category_name, "Sky");
  EXPECT_EQ(categories[1]->total_wallpaper, "1");
  EXPECT_EQ(categories[1]->category_image, TestServer::Origin() + "/catalogue/files/icons/sky.png");
  // One more frame lets the queued write reach PlayerPrefs; the key is checked after that.
  RunFrames(1);
  EXPECT_TRUE(PlayerPrefs::HasKey("CategoryData"));

  api->GetBasicArtsByCategory("12");
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], "arts 12 1");
  RunFrames(1);
  // Arts are stored under "CategoryArt" followed by the id, here 12, as text that LatestResponse
  // can parse again.
  auto stored = LatestResponse::Parse(PlayerPrefs::GetString("CategoryArt12"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->HD_WALLPAPER[0]->id, "103");

  // Two answers in one frame: written in two consecutive frames, the later one kept.
  api->AddArtsToDict("k", "first");
  api->AddArtsToDict("k", "second");
  // A Step writes one queued entry, oldest first. After this one "first" is stored and one write
  // is left; the next Step overwrites it with "second" and empties the queue.
  harness->Step();
  EXPECT_EQ(PlayerPrefs::GetString("k"), "first");
  EXPECT_EQ(api->PendingWrites().size(), 1u);
  harness->Step();
  EXPECT_EQ(PlayerPrefs::GetString("k"), "second");
  EXPECT_TRUE(api->PendingWrites().empty());
}

TEST_F(ServerApiTest, OfflineUsesTheStoredAnswerAtOnce) {
  PlayerPrefs::SetString("LatestArts", R"({"HD_WALLPAPER":[{"id":"7","cat_id":"1"}]})");
  engine::Settings::Set("net.reachability", "offline");
  HDWallpaperList arts;
  int daily = 0;
  subscriptions.push_back(MPEvents::OnArtDataFetched.Add([&](const HDWallpaperList& list) { arts = list; }));
  subscriptions.push_back(MPEvents::OnDailyDataFetched.Add([&](const HDWallpaperList&) { ++daily; }));
  // Offline, the stored list is raised inside this call, even with 3.0f as the argument; no frame
  // has run when arts is checked.
  api->GetBasicLatestArts(3.0f);
  api->GetDailyArts();  // nothing stored: nothing raised
  ASSERT_EQ(arts.size(), 1u);  // before any frame
  EXPECT_EQ(arts[0]->id, "7");
  EXPECT_EQ(daily, 0);
  // Two frames would be enough for a queued write or a request to show. There is neither: an
  // answer that came from the store is not written back.
  RunFrames(2);
  EXPECT_TRUE(api->PendingWrites().empty());
  EXPECT_TRUE(TestServer::Get().Targets().empty());
}

// An empty or unreadable body is a failed query: the no-internet panel is asked for and
// the stored answer stands in, as for a request that failed.
TEST_F(ServerApiTest, EmptyArrayIsStoredButEmptyOrBadBodyIsNot) {
  struct Case {
    const char* path;     // the API path the query goes to
    bool raised;          // with the stored answer or the fresh one
    size_t count;         // records announced
    // What counts is whether this is null: non-null expects the fresh empty list to be stored,
    // null expects the old text to be still there.
    const char* stored;   // the stored text afterwards
    bool warned;
    bool panel;           // the no-internet panel was asked for
  };
  const std::string old = R"({"HD_WALLPAPER":[{"id":"1"},{"id":"2"}]})";
  const std::string empty = R"({"HD_WALLPAPER":[]})";
  // The query is appended to the path, so the test paths end in & and become, for example,
  // /test/body?bytes=0&cat_id=99.
  for (Case c : {Case{"/catalogue/api.php?", true, 0, "", false, false},          // unknown category: empty array
                 Case{"/test/body?bytes=0&", true, 2, nullptr, true, true},       // empty body: stored answer used
                 Case{"/test/body?bytes=9&", true, 2, nullptr, true, true},       // not JSON: stored answer used
                 Case{"/test/status?code=500&", true, 2, nullptr, false, true}}) {  // server error: stored answer
    // Set anew for each case, because the first one replaces the stored text with the empty list.
    PlayerPrefs::SetString("CategoryArt99", old);
    engine::Settings::Set("catalogue.path", c.path);
    log->Clear();
    int raised = 0, panels = 0;
    // No case expects 99 records, so a count the handler never set cannot pass for a result.
    size_t count = 99;
    // Local on purpose: the handler refers to this round's counters and must be gone before the
    // next round.
    engine::Subscription s = MPEvents::OnCategoryArtsFetched.Add([&](const std::string& id, const HDWallpaperList& l) {
      EXPECT_EQ(id, "99");
      ++raised;
      count = l.size();
    });
    engine::Subscription p = MPEvents::OnInternetErrorShown.Add([&] { ++panels; });
    api->GetBasicArtsByCategory("99");
    // Ends on the announcement or on a log line, whichever comes first; the three frames after it
    // leave time for the write and for the other events.
    bool done = RunUntil([&] { return raised > 0 || log->Contains("[ServerApi]") || log->Contains("ERROR"); });
    RunFrames(3);
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(done);
    EXPECT_EQ(raised > 0, c.raised);
    if (c.raised) {
      EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(PlayerPrefs::GetString("CategoryArt99"), c.stored ? empty : old);
    // The warning is about a body that arrived but could not be used. Status 500 raises the panel
    // without it.
    EXPECT_EQ(log->Contains(engine::LogLevel::Warning, "[ServerApi] The answer to \"cat_id=99\""), c.warned);
    EXPECT_EQ(panels, c.panel ? 1 : 0);
  }
}

TEST(CatalogueRecords, UnknownMembersAreIgnoredAndMissingOnesEmpty) {
  // Unknown members are placed beside the list and inside a record, one of them nested; the second
  // record lacks both cat_id and image_order.
  auto arts = LatestResponse::Parse(
      R"({"HD_WALLPAPER":[{"id":"5","cat_id":"2","surprise":{"deep":[1]},"image_order":3},{"id":"6"}],"extra":1})");
  ASSERT_TRUE(arts);
  ASSERT_EQ(arts->HD_WALLPAPER.size(), 2u);
  EXPECT_EQ(arts->HD_WALLPAPER[0]->image_order, 3);
  EXPECT_EQ(arts->HD_WALLPAPER[1]->image_order, 0);
  EXPECT_EQ(arts->HD_WALLPAPER[1]->cat_id, "");
  auto cats = CategoryListResponse::Parse(R"({"HD_WALLPAPER":[{"cid":"4","category_name":"A","x":true}]})");
  ASSERT_TRUE(cats);
  EXPECT_EQ(cats->HD_WALLPAPER[0]->category_name, "A");
  EXPECT_EQ(cats->HD_WALLPAPER[0]->category_description, "");
  // Parse is the strict reader: it refuses "{}" and a list holding a number, while ParseAnswer,
  // tested further down, accepts both.
  for (const char* bad : {"", "[]", "{}", R"({"HD_WALLPAPER":{}})", R"({"HD_WALLPAPER":[1]})", "{\"HD_WALLPAPER\":["}) {
    EXPECT_FALSE(LatestResponse::Parse(bad)) << bad;
    EXPECT_FALSE(CategoryListResponse::Parse(bad)) << bad;
  }
}

TEST(CatalogueRecords, GetDateFallsBackToNow) {
  HDWallpaper art;
  art.image_date = "not a date";
  auto now = std::chrono::system_clock::now();
  auto date = art.GetDate();
  // GetDate reads the clock itself, slightly later than now was taken, so the two are compared
  // with a minute's tolerance.
  EXPECT_LT(std::chrono::abs(date - now), std::chrono::minutes(1));
  art.image_date = "2024-06-01";
  // A date well in the past proves that the text was read and the fallback not used.
  EXPECT_LT(art.GetDate(), now - std::chrono::hours(24));
}

TEST_F(ServerApiTest, CategoryIconIsSetAndAnnounced) {
  auto category = std::make_shared<Category>();
  category->cid = "1";
  category->category_image = TestServer::Origin() + "/catalogue/files/icons/nature.png";
  int changed = 0;
  engine::Subscription s = category->OnIconChanged.Add([&] { ++changed; });
  api->LoadCategoryImage(category);
  // The event must not come before the icon: Icon() is checked as soon as the first change is
  // seen.
  ASSERT_TRUE(RunUntil([&] { return changed > 0; }));
  ASSERT_TRUE(category->Icon());
  EXPECT_EQ(category->Icon()->GetRect().width, 2.0f);
}

TEST_F(ServerApiTest, LoadPngKeysByCategoryAndMode) {
  HDWallpaper a, b;
  a.cid = b.cid = "1";
  a.cat_id = b.cat_id = "1";
  a.non_color_wallpaper_image = TestServer::Origin() + "/catalogue/files/pictures/sun.png";
  b.non_color_wallpaper_image = TestServer::Origin() + "/catalogue/files/pictures/leaf.png";
  int ok = 0, failed = 0;
  api->LoadPng(a, "Basic", [&](auto picture) { ok += picture != nullptr; }, [&] { ++failed; });
  // The key is built from the two ids and the mode, not from the picture's address. This call asks
  // for another picture but finds its key waiting, so it adds no job.
  api->LoadPng(b, "Basic", [&](auto) { ++ok; }, [&] { ++failed; });  // same key, still waiting
  api->LoadPng(b, "Story", [&](auto) { ++ok; }, [&] { ++failed; });
  // Checked before any frame runs, while the jobs are still queued: one for Basic and one for
  // Story, from three calls.
  EXPECT_EQ(HttpRequestService::slowHttpQueue.MyQueue.size(), 2u);
  EXPECT_TRUE(HttpRequestService::ContainJob(HttpRequestService::slowHttpQueue, "11Story"));
  ASSERT_TRUE(RunUntil([&] { return ok + failed == 2; }));
  EXPECT_EQ(ok, 2);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// A catalogue answer keeps its object records: the others are left out of what is
// announced and kept, with one warning naming the query; an object without the member
// is an empty list.
TEST(CatalogueAnswers, RecordsThatAreNotObjectsAreLeftOutAndAnEmptyObjectIsAnEmptyList) {
  struct Case {
    const char* text;
    bool parses;
    size_t records, dropped;
    const char* kept;  // "": the answer is kept as it came
  } cases[] = {
      {R"({"HD_WALLPAPER":[1,{"id":"2"},"x",null,{"id":"3"}]})", true, 2, 3, R"({"HD_WALLPAPER":[{"id":"2"},{"id":"3"}]})"},
      {"{}", true, 0, 0, R"({"HD_WALLPAPER":[]})"},
      {R"({"HD_WALLPAPER":[{"id":"1"}]})", true, 1, 0, ""},
      {R"({"HD_WALLPAPER":{}})", false, 0, 0, ""},
      {"[]", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Values that no case expects: ParseAnswer has to set both outputs, even when nothing was
    // dropped and kept is to be "".
    size_t dropped = 99;
    std::string kept = "unset";
    auto arts = LatestResponse::ParseAnswer(c.text, dropped, kept);
    ASSERT_EQ(arts.has_value(), c.parses) << c.text;
    if (!c.parses) continue;
    EXPECT_EQ(arts->HD_WALLPAPER.size(), c.records) << c.text;
    EXPECT_EQ(dropped, c.dropped) << c.text;
    EXPECT_EQ(kept, c.kept) << c.text;
    // The category list must follow the same rules on the same texts, although its records have
    // other members.
    auto cats = CategoryListResponse::ParseAnswer(c.text, dropped, kept);
    ASSERT_TRUE(cats.has_value()) << c.text;
    EXPECT_EQ(cats->HD_WALLPAPER.size(), c.records) << c.text;
  }
}

TEST_F(ServerApiTest, AStoredAnswerWithBadRecordsIsAnnouncedWithoutThemAndOneWarning) {
  engine::Settings::Set("net.reachability", "offline");
  PlayerPrefs::SetString("CategoryArt5", R"({"HD_WALLPAPER":[{"id":"1"},7,{"id":"2"}]})");
  size_t count = 0;
  subscriptions.push_back(
      MPEvents::OnCategoryArtsFetched.Add([&](const std::string&, const HDWallpaperList& l) { count = l.size(); }));
  // Offline, the stored text is read and announced within the call. Of its three entries the 7 is
  // dropped, which leaves two records and the (1) in the warning.
  api->GetBasicArtsByCategory("5");
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "[ServerApi] The answer to \"cat_id=5\" holds records that are not objects (1)"));
}

}  // namespace
}  // namespace nettest
