// The gallery manager's catalogue state: what each catalogue answer leaves in the lists,
// the questions of the browse screens, Reset, ResetAll and the last changed artwork.
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/MPEvents.h"
#include "app/catalogue/ServerApi.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "engine/core/application_events.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/device/culture.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "tests/app/scene-flow/scene_flow_fixture.h"

namespace sceneflow {
namespace {

// A null entry comes out as "null", so a hole in a list shows up in the comparison instead of
// crashing the test.
std::vector<std::string> Names(const HDWallpaperList& list) {
  std::vector<std::string> names;
  for (const auto& art : list) names.push_back(art ? art->filename() : "null");
  return names;
}

// Most tests here raise the catalogue events themselves and then read the gallery's lists, so they
// need no client. Tests that watch queries being sent call AttachClient first and read the traffic
// back from the log, which is the only place where sent and failed queries are recorded for them.
class GalleryStateTest : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    gallery = GalleryManager::Instance();
  }
  // A catalogue client whose server is not there: every query fails (after its delay)
  // and falls back to the stored answer, and each failure names its address in the log.
  void AttachClient(const char* reachability = "online") {
    // Both settings are in place before the components exist, so they hold whenever the components
    // read them.
    engine::Settings::Set("net.reachability", reachability);
    engine::Settings::Set("catalogue.host", "127.0.0.1:9");
    engine::GameObject* object = engine::GameObject::Create("Network");
    auto* service = object->AddComponent<HttpRequestService>();
    service->enableLog = true;  // each request is logged as it is sent
    auto* api = object->AddComponent<ServerApi>();
    // The test wires the references by hand: the service into the api, then the api into the
    // gallery, which sends its queries through it.
    api->httpRequestService = service->GetRef<HttpRequestService>();
    gallery->serverApi = api->GetRef<ServerApi>();
    harness->Step();
  }
  // Frames with a little real time each, so refused connections come back, until count
  // queries have failed (or many frames have run).
  void RunUntilFailed(size_t count) {
    // Reaching the frame limit is not reported, so callers check the count themselves afterwards.
    // The count is read once a frame, so several failures in one frame can take it past the number
    // asked for.
    for (int frame = 0; frame < 3000 && FailedQueries().size() < count; ++frame) {
      harness->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The catalogue queries whose failure was logged, in the order they failed.
  std::vector<std::string> FailedQueries() const { return Queries("ERROR"); }
  // The catalogue queries in the order they were sent.
  std::vector<std::string> SentQueries() const { return Queries("] Request "); }
  // Picks the log lines that hold both a catalogue address and the given marker, in log order.
  // Lines are never removed here, so counts add up over a whole test.
  std::vector<std::string> Queries(const std::string& kind) const {
    std::vector<std::string> queries;
    // "api.php?" is 8 characters long, so a line ending in "api.php?cat_id=1" gives "cat_id=1".
    // The rest of the line is taken as it is, so the address has to stand last in it.
    for (const auto& line : log->Lines())
      if (auto at = line.text.find("api.php?"); at != std::string::npos && line.text.find(kind) != std::string::npos)
        queries.push_back(line.text.substr(at + 8));
    return queries;
  }
  // The name matters more than the pixels: Cache uses it as the key of the entry.
  static std::shared_ptr<engine::Texture2D> Picture(const std::string& name) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->SetName(name);
    return texture;
  }
  // The cache's names in alphabetical order.
  std::vector<std::string> CachedNames() const {
    // The cache lists its names by how recently they were used; sorting keeps that order out of
    // the comparisons.
    std::vector<std::string> names = gallery->catchedSprite.Names();
    std::sort(names.begin(), names.end());
    return names;
  }
  // Fills the preview cache with these pictures, under their names.
  void Cache(const std::vector<std::shared_ptr<engine::Texture2D>>& pictures) {
    // Emptied first, so a test that loops over cases starts each round with exactly these
    // pictures.
    gallery->catchedSprite.Clear();
    for (const auto& picture : pictures) gallery->catchedSprite.Put(picture->Name(), picture);
  }

  GalleryManager* gallery = nullptr;
};

TEST_F(GalleryStateTest, StoryListsAreSortedStablyByImageOrder) {
  // The second argument is the image order. a1 and a2 share order 1 and arrive in that sequence,
  // with b between them, so only a stable sort is sure to keep a1 before a2.
  MPEvents::OnCategoryStoryleArtsFetched.Raise(
      "20", {Art("c", 3), Art("a1", 1), Art("b", 2), Art("a2", 1), Art("z", 0)});
  ASSERT_NE(gallery->LoadArtsByCat(eState::Story, "20"), nullptr);
  EXPECT_EQ(Names(*gallery->LoadArtsByCat(eState::Story, "20")),
            (std::vector<std::string>{"z", "a1", "a2", "b", "c"}));
  // A second answer replaces the list whole.
  MPEvents::OnCategoryStoryleArtsFetched.Raise("20", {Art("d", 5), Art("e", 4)});
  // Order 4 comes before 5, and nothing of the first five artworks is left.
  EXPECT_EQ(Names(*gallery->LoadArtsByCat(eState::Story, "20")), (std::vector<std::string>{"e", "d"}));
}

TEST_F(GalleryStateTest, DailyListIsNewestDayFirstAndTheFirstIsReleasedAtSixInTheEvening) {
  // Two artworks share 3 March, the earlier hour arriving first. Sorting by the full time would
  // put mar3b (20:00) ahead of mar3a (08:00); comparing days alone leaves them as they arrived.
  MPEvents::OnDailyDataFetched.Raise({Art("mar1", 0, "2024-03-01 10:00:00"), Art("mar3a", 0, "2024-03-03 08:00:00"),
                                      Art("mar2", 0, "2024-03-02 23:59:00"), Art("mar3b", 0, "2024-03-03 20:00:00")});
  EXPECT_EQ(Names(gallery->dailyArts), (std::vector<std::string>{"mar3a", "mar3b", "mar2", "mar1"}));
  // The release moment is written in the device culture's default form.
  std::optional<std::chrono::system_clock::time_point> release =
      engine::Culture::Current().ParseDateTime(gallery->GetCurrentDailyArt()->image_date);
  ASSERT_TRUE(release) << gallery->GetCurrentDailyArt()->image_date;
  // Both sides are compared as moments, so the culture's way of writing a date does not matter.
  // The first artwork's 08:00 has become 18:00 on the same day.
  EXPECT_EQ(*release, *engine::Culture::Current().ParseDateTime("2024-03-03 18:00:00"));
  // Only the head of the list gets the release hour; the second artwork of that day keeps its own
  // 20:00.
  EXPECT_EQ(gallery->dailyArts[1]->image_date, "2024-03-03 20:00:00");
  // An empty answer keeps the list.
  MPEvents::OnDailyDataFetched.Raise({});
  EXPECT_EQ(gallery->dailyArts.size(), 4u);
}

// GetArtItem depends on the mode set beforehand. The daily index counts in Daily mode, where item
// 0 with daily 1 gives d1, and is ignored in Freestyle, where daily 5 still gives f0. An item past
// the end gives null, as Basic 2 does with two artworks, and so does Story, which has no such
// list.
TEST_F(GalleryStateTest, ArtworksByPlaceAndMode) {
  gallery->recentBasicArts = {Art("b0"), Art("b1")};
  gallery->recentFreestyleArts = {Art("f0")};
  gallery->dailyArts = {Art("d0"), Art("d1"), Art("d2")};
  MPEvents::OnCategoryArtsFetched.Raise("1", {Art("x", 0), Art("y", 0)});
  MPEvents::OnCategoryArtsFetched.Raise("2", {Art("y2", 0)});
  struct Case {
    eState mode;
    int item, daily;
    const char* expected;  // null: nothing
  } cases[] = {{eState::Daily, 0, 1, "d1"}, {eState::Daily, 2, 1, nullptr}, {eState::Story, 0, 0, nullptr},
               {eState::Basic, 1, 0, "b1"}, {eState::Basic, 2, 0, nullptr},  {eState::Freestyle, 0, 5, "f0"},
               {eState::Freestyle, 1, 0, nullptr}};
  for (const Case& c : cases) {
    gallery->SetState(c.mode);
    HDWallpaperPtr art = gallery->GetArtItem(c.item, c.daily);
    SCOPED_TRACE(std::string(StateName(c.mode)) + " " + std::to_string(c.item));
    if (c.expected) {
      ASSERT_NE(art, nullptr);
      EXPECT_EQ(art->filename(), c.expected);
    } else {
      EXPECT_EQ(art, nullptr);
    }
  }
  // The last case left the gallery in Freestyle, while the category lists filled above belong to
  // Basic.
  gallery->SetBasicState();
  gallery->currentCategory = "1";
  // Category "1" holds x and y, so index 1 is the last valid one and index 2 gives null.
  EXPECT_EQ(gallery->CountCurrentTotalArts(), 2);
  EXPECT_EQ(gallery->GetArt(1)->filename(), "y");
  EXPECT_EQ(gallery->GetArt(2), nullptr);
  // A category no answer has come for counts as empty and is not an error.
  gallery->currentCategory = "7";
  EXPECT_EQ(gallery->CountCurrentTotalArts(), 0);
  EXPECT_EQ(gallery->GetArt(0), nullptr);
  // Daily artworks are not grouped by category, so both lookups give null in that mode.
  EXPECT_EQ(gallery->LoadArtsByCat(eState::Daily, "1"), nullptr);
  EXPECT_EQ(gallery->GetDictArts(eState::Daily), nullptr);
  // Searched in the dictionary's order: category "1" before "2".
  ASSERT_NE(gallery->FindBasicArtwork("y"), nullptr);
  EXPECT_EQ(gallery->FindBasicArtwork("y")->filename(), "y");
  EXPECT_EQ(gallery->FindBasicArtwork("nope"), nullptr);
  // A second answer for a category replaces its list where it stands.
  MPEvents::OnCategoryArtsFetched.Raise("1", {Art("x3")});
  // The ids are read in the dictionary's own order, which shows that the replaced "1" has not
  // moved behind "2".
  std::vector<std::string> ids;
  for (const auto& [id, list] : gallery->categoryBasicArts) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Names(*gallery->LoadArtsByCat(eState::Basic, "1")), (std::vector<std::string>{"x3"}));
}

TEST_F(GalleryStateTest, CategoryListSendsOneQueryPerCategoryAndIconsForBasicAndStory) {
  AttachClient();
  // Every category gets an icon address, the freestyle one too, so its absence from the icon queue
  // comes from its mode and not from a missing image.
  auto iconed = [](const std::string& cid) {
    CategoryPtr category = Cat(cid);
    category->category_image = "https://127.0.0.1:9/icons/" + cid + ".png";
    return category;
  };
  MPEvents::OnCategoryListFetched.Raise({iconed("1"), iconed("2"), iconed("3")});
  MPEvents::OnCategoryFreestyleListFetched.Raise({iconed("30")});
  MPEvents::OnCategoryStoryListFetched.Raise({iconed("20"), iconed("21")});
  std::vector<std::string> icons;
  // No frame has run since the events were raised, so the icon jobs can still be seen in the
  // queue.
  for (const auto& job : HttpRequestService::fastHttpQueue.MyQueue) icons.push_back(job.Id);
  EXPECT_EQ(icons, (std::vector<std::string>{"1", "2", "3", "20", "21"}));  // freestyle categories get none
  // Three basic, one freestyle and two story categories make six queries.
  RunUntilFailed(6);
  EXPECT_EQ(FailedQueries().size(), 6u);
  // The sending order is compared, and of the failures only the number, since refused connections
  // need not come back in the order they went out. Each mode asks with its own parameter name.
  EXPECT_EQ(SentQueries(), (std::vector<std::string>{"cat_id=1", "cat_id=2", "cat_id=3", "freestyle_cat_id=30",
                                                       "story_cat_id=20", "story_cat_id=21"}));
  EXPECT_EQ(gallery->categoriesBasic.size(), 3u);
  EXPECT_EQ(gallery->categoriesFreestyle.size(), 1u);
  EXPECT_EQ(gallery->categoriesStory.size(), 2u);
}

TEST_F(GalleryStateTest, AnEmptyFirstLatestListIsAskedForAgainAfterFiveSeconds) {
  AttachClient();
  // What the failed retries fall back to: first an empty list again, then two artworks.
  engine::PlayerPrefs::SetString("LatestArts", R"({"HD_WALLPAPER":[]})");
  MPEvents::OnArtDataFetched.Raise({});
  // Stops just short of the five seconds, to show that the retry is not sent early.
  harness->RunFor(4.9);
  EXPECT_TRUE(FailedQueries().empty());
  RunUntilFailed(1);
  EXPECT_EQ(FailedQueries(), std::vector<std::string>{"latest"});  // the retry, answered empty again
  // The stored answer has to change after the first retry has used the empty one and before the
  // second fails, because a failed query falls back to whatever is stored at that moment.
  engine::PlayerPrefs::SetString(
      "LatestArts", R"({"HD_WALLPAPER":[{"wallpaper_image_thumb":"a.png"},{"wallpaper_image_thumb":"b.png"}]})");
  harness->RunFor(4.9);  // the next retry waits 5 s from that answer
  EXPECT_EQ(FailedQueries().size(), 1u);
  EXPECT_TRUE(gallery->recentBasicArts.empty());
  // The log still holds the first failure, so waiting for two means waiting for one more.
  RunUntilFailed(2);
  EXPECT_EQ(FailedQueries().size(), 2u);
  EXPECT_EQ(Names(gallery->recentBasicArts), (std::vector<std::string>{"a.png", "b.png"}));
  // Once the list holds artworks, a later answer only replaces it, empty or not.
  MPEvents::OnArtDataFetched.Raise({});
  EXPECT_TRUE(gallery->recentBasicArts.empty());
}

TEST_F(GalleryStateTest, OfflineAnEmptyStoredLatestListIsAskedForAgainEveryFiveSecondsNotAtOnce) {
  AttachClient("offline");
  engine::PlayerPrefs::SetString("LatestArts", R"({"HD_WALLPAPER":[]})");
  int answers = 0;
  // s is declared after answers and so is destroyed first; the counter the handler refers to
  // outlives the subscription.
  engine::Subscription s = MPEvents::OnArtDataFetched.Add([&](const HDWallpaperList&) { ++answers; });
  // The answer arrives inside this call. If an empty answer were asked for again without a wait,
  // each request would lead straight to the next one.
  gallery->GetLatestArts();  // offline without a delay: the stored (empty) answer at once
  EXPECT_EQ(answers, 1);
  harness->RunFor(4.9);
  EXPECT_EQ(answers, 1);
  // This makes 5.1 s since the first answer, just past the first wait. Another 5.0 s brings it to
  // 10.1 s, just past the second.
  harness->RunFor(0.2);
  EXPECT_EQ(answers, 2);
  harness->RunFor(5.0);
  EXPECT_EQ(answers, 3);
}

// The files are written once for both cases, so the order of the cases matters: Freestyle removes
// its two files first, and Story then finds the numbered ones still there. Story shares its files,
// lists and cache entry with Basic.
TEST_F(GalleryStateTest, ResetDeletesOnlyTheCurrentModesWork) {
  for (const char* file : {"a.svg", "a.svg.png", "a.svg.tpx", "a.svg_freestyle.png", "a.svg_freestyle.tpx"})
    WriteData(file, "x");
  auto art = Art("a.svg");
  std::vector<std::string> deleted;
  engine::Subscription s = GalleryManager::OnDelete.Add([&](const std::string& name) { deleted.push_back(name); });
  struct Case {
    eState mode;
    std::vector<const char*> gone, kept;
  } cases[] = {
      {eState::Freestyle, {"a.svg_freestyle.png", "a.svg_freestyle.tpx"}, {"a.svg", "a.svg.png", "a.svg.tpx"}},
      {eState::Story, {"a.svg.png", "a.svg.tpx"}, {"a.svg"}},
  };
  for (const Case& c : cases) {
    gallery->SetState(c.mode);
    gallery->dataBasicFinished = {art};
    // This is a separate record with the same file name, so the list is cleared by name and not by
    // comparing records.
    gallery->dataBasicUnfinished = {Art("a.svg")};
    gallery->dataFreestyleFinished = {art};
    Cache({Picture("a.svg"), Picture("a.svg_freestyle"), Picture("b.svg")});
    gallery->Reset("a.svg");
    SCOPED_TRACE(StateName(c.mode));
    for (const char* file : c.gone) EXPECT_FALSE(DataExists(file)) << file;
    for (const char* file : c.kept) EXPECT_TRUE(DataExists(file)) << file;
    bool freestyle = c.mode == eState::Freestyle;
    EXPECT_EQ(gallery->dataFreestyleFinished.empty(), freestyle);
    EXPECT_EQ(gallery->dataBasicFinished.empty(), !freestyle);
    EXPECT_EQ(gallery->dataBasicUnfinished.empty(), !freestyle);
    // Only the entry of the current mode goes: "a.svg_freestyle" in Freestyle, plain "a.svg"
    // otherwise. The other artwork, b.svg, stays in both cases.
    std::vector<std::string> cacheLeft = freestyle ? std::vector<std::string>{"a.svg", "b.svg"}
                                                   : std::vector<std::string>{"a.svg_freestyle", "b.svg"};
    EXPECT_EQ(CachedNames(), cacheLeft);
  }
  // One announcement for each reset, with the plain file name even for the freestyle work.
  EXPECT_EQ(deleted, (std::vector<std::string>{"a.svg", "a.svg"}));
  // Deleting what is already gone is no error.
  gallery->Reset("a.svg");
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

// Works are gathered from the data folder and from the lists together: b.svg has only a file,
// listed-only.svg only a list entry, and a.svg has both yet is announced once.
TEST_F(GalleryStateTest, ResetAllRemovesEveryWorkOfTheModesFilesAndNothingElse) {
  for (const char* file : {"a.svg", "a.svg.png", "a.svg.tpx", "b.svg.tpx", "c.svg_freestyle.tpx", "c.svg_freestyle.png",
                           "a.svg_freestyle.tpx", "notes.txt"})
    WriteData(file, "x");
  std::vector<std::string> deleted;
  engine::Subscription s = GalleryManager::OnDelete.Add([&](const std::string& name) { deleted.push_back(name); });
  gallery->SetBasicState();
  gallery->dataBasicFinished = {Art("a.svg")};
  gallery->dataBasicUnfinished = {Art("listed-only.svg")};
  gallery->dataFreestyleFinished = {Art("c.svg")};
  Cache({Picture("a.svg"), Picture("c.svg_freestyle")});
  gallery->ResetAll();
  // Sorted because the order of the announcements is not part of what is checked.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<std::string>{"a.svg", "b.svg", "listed-only.svg"}));
  for (const char* gone : {"a.svg.png", "a.svg.tpx", "b.svg.tpx"}) EXPECT_FALSE(DataExists(gone)) << gone;
  // a.svg_freestyle.tpx also ends in ".tpx", so the extension alone does not make a file a Basic
  // work. The artwork's source a.svg stays as well.
  for (const char* kept : {"a.svg", "c.svg_freestyle.tpx", "c.svg_freestyle.png", "a.svg_freestyle.tpx", "notes.txt"})
    EXPECT_TRUE(DataExists(kept)) << kept;
  EXPECT_TRUE(gallery->dataBasicFinished.empty());
  EXPECT_TRUE(gallery->dataBasicUnfinished.empty());
  EXPECT_EQ(gallery->dataFreestyleFinished.size(), 1u);
  // Unlike Reset, this empties the whole cache, including the freestyle preview whose work was
  // kept.
  EXPECT_EQ(gallery->catchedSprite.Count(), 0u);

  deleted.clear();
  gallery->SetFreestyleState();
  gallery->ResetAll();
  std::sort(deleted.begin(), deleted.end());
  // a.svg is in no freestyle list and is found through its .tpx file alone; the "_freestyle"
  // ending is taken off before the name is announced.
  EXPECT_EQ(deleted, (std::vector<std::string>{"a.svg", "c.svg"}));
  EXPECT_FALSE(DataExists("c.svg_freestyle.tpx"));
  EXPECT_FALSE(DataExists("c.svg_freestyle.png"));
  EXPECT_TRUE(DataExists("a.svg"));
  EXPECT_TRUE(gallery->dataFreestyleFinished.empty());
}

TEST_F(GalleryStateTest, PauseResumeAndQuitRememberTheOpenArtworkOnlyWithNewFills) {
  // The picture is stored under the last part of the address used below, so it can be opened
  // although this test attaches no client.
  WriteData("pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g><g><rect x=\"0\" y=\"0\" "
                       "width=\"100\" height=\"100\" fill=\"#CC3333\"/></g></g><g/></svg>");
  auto art = std::make_shared<HDWallpaper>();
  art->wallpaper_image = "https://127.0.0.1/pic.svg";
  gallery->SetSVGString(art);
  harness->RunFrames(5);
  ASSERT_EQ(gallery->CurrentSVG(), art);
  EXPECT_FALSE(gallery->CurrentSVGChanged());
  // Pausing without new fills must leave the key unset. This also puts the application in the
  // paused state that the second Pause below relies on.
  engine::ApplicationEvents::Pause();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LastModifiedFile"));
  gallery->SetCurrentSVGChanged(true);
  engine::ApplicationEvents::Pause();  // already paused: not raised again
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LastModifiedFile"));
  // The flag was set while paused, so this is the first event that can store the name.
  engine::ApplicationEvents::Resume();
  EXPECT_EQ(engine::PlayerPrefs::GetString("LastModifiedFile"), "pic.svg");
  // Removed so that the name found after Quit must have been written by Quit itself.
  engine::PlayerPrefs::DeleteKey("LastModifiedFile");
  engine::ApplicationEvents::Quit();
  EXPECT_EQ(engine::PlayerPrefs::GetString("LastModifiedFile"), "pic.svg");
  // Opening another artwork clears the flag.
  auto other = std::make_shared<HDWallpaper>(*art);
  // other is a copy with the same address, so the flag is cleared even when the file name stays
  // the same.
  gallery->SetSVGString(other);
  EXPECT_FALSE(gallery->CurrentSVGChanged());
  // Opening null is ignored: the artwork opened before stays the current one.
  gallery->SetSVGString(nullptr);
  EXPECT_EQ(gallery->CurrentSVG(), other);
}

}  // namespace
}  // namespace sceneflow
