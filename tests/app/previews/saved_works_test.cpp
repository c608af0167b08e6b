// The player's works: the lists kept current on return from colouring, "DailySaves",
// and the start-up discovery with the splash's nine steps.
#include "app/persistence/DailySaves.h"
#include "engine/storage/atomic_file.h"
#include "tests/app/previews/preview_fixture.h"

namespace previews_test {
namespace {

class SavedWorksTest : public PreviewTest {
 protected:
  void Progress(const std::string& name, bool completed, bool freestyle = false) {
    PlayerArtworkData data;
    data.isCompleted = completed;
    data.coloredShapes = {0};
    data.freestyleColor = {"FF0000"};
    SaveProgress(name, data, freestyle);
  }
  static std::vector<std::string> Names(const HDWallpaperList& list) {
    std::vector<std::string> out;
    for (const auto& record : list) out.push_back(record->filename());
    return out;
  }
  // Leaves the coloring part with record open in mode.
  void ReturnFromColouring(const HDWallpaperPtr& record, eState mode) {
    gallery->SetState(mode);
    gallery->SetSVGString(record);
    gallery->ReloadCurrentImage();
  }
};

TEST_F(SavedWorksTest, ReturningFromColouringFilesTheWork) {
  HDWallpaperPtr art = Record("w.svg");
  Progress("w.svg", false);
  ReturnFromColouring(art, eState::Basic);
  EXPECT_EQ(Names(gallery->dataBasicUnfinished), std::vector<std::string>{"w.svg"});
  EXPECT_TRUE(gallery->dataBasicFinished.empty());
  // Completed now: it moves to the finished works.
  Progress("w.svg", true);
  ReturnFromColouring(art, eState::Story);
  EXPECT_EQ(Names(gallery->dataBasicFinished), std::vector<std::string>{"w.svg"});
  EXPECT_TRUE(gallery->dataBasicUnfinished.empty());
  // An unreadable progress file counts as no progress: not completed.
  ASSERT_EQ(engine::AtomicFile::Write((dataDir / "w.svg.tpx").string(), "garbage"), engine::FileError::None);
  ReturnFromColouring(art, eState::Basic);
  EXPECT_TRUE(gallery->dataBasicFinished.empty());
  EXPECT_EQ(Names(gallery->dataBasicUnfinished), std::vector<std::string>{"w.svg"});
  // Freestyle works are listed whatever their progress, once.
  ReturnFromColouring(Record("f.svg"), eState::Freestyle);
  ReturnFromColouring(Record("f.svg"), eState::Freestyle);
  EXPECT_EQ(Names(gallery->dataFreestyleFinished), std::vector<std::string>{"f.svg"});
  EXPECT_EQ(Names(gallery->dataBasicUnfinished), std::vector<std::string>{"w.svg"});
}

TEST_F(SavedWorksTest, ADailyArtworkIsSavedOnce) {
  HDWallpaperPtr daily = Record("d.svg");
  ReturnFromColouring(daily, eState::Daily);
  ReturnFromColouring(Record("d.svg"), eState::Daily);
  EXPECT_EQ(Names(DailySaves::Load()), std::vector<std::string>{"d.svg"});
  ReturnFromColouring(Record("b.svg"), eState::Basic);
  EXPECT_EQ(Names(DailySaves::Load()), std::vector<std::string>{"d.svg"});
}

TEST_F(SavedWorksTest, ReturningRendersThePreviewATenthOfASecondLater) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  HDWallpaperPtr art = Record("w.svg");
  gallery->recentBasicArts.push_back(art);
  StoreSvg("w.svg", "squares.svg");
  Progress("w.svg", false);
  ReturnFromColouring(art, eState::Basic);
  harness->RunFor(0.05);
  EXPECT_FALSE(Announced("w.svg"));
  ASSERT_TRUE(RunUntilAnnounced("w.svg", 30));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "w.svg.png"));
}

TEST_F(SavedWorksTest, StartUpSortsTheWorksInNineSplashSteps) {
  // Latest: a (finished), b (none), c (unfinished), d, e; a category lists c again and
  // its own g (unfinished); a story lists s (finished); a daily save k (unfinished);
  // freestyle: f with a painted file; x has an unreadable progress file.
  for (const char* name : {"a", "b", "c", "d", "e"}) gallery->recentBasicArts.push_back(Record(std::string(name) + ".svg"));
  gallery->categoryBasicArts.Set("1", {Record("c.svg"), Record("g.svg"), Record("x.svg")});
  gallery->categoryStoryArts.Set("9", {Record("s.svg")});
  gallery->categoryFreestyleArts.Set("5", {Record("f.svg"), Record("a.svg")});
  DailySaves::Add(*Record("k.svg"));
  Progress("a.svg", true);
  Progress("c.svg", false);
  Progress("g.svg", false);
  Progress("s.svg", true);
  Progress("k.svg", false);
  Progress("f.svg", false, true);
  ASSERT_EQ(engine::AtomicFile::Write((dataDir / "x.svg.tpx").string(), "garbage"), engine::FileError::None);

  gallery->PreloadRecent();
  EXPECT_EQ(gallery->PreloadMaxSteps(), 9);
  ASSERT_TRUE(harness->RunUntil([&] { return gallery->SavedWorksLoaded(); }, 600));
  EXPECT_EQ(gallery->PreloadSteps(), 9);
  EXPECT_EQ(Names(gallery->dataBasicFinished), (std::vector<std::string>{"a.svg", "s.svg"}));
  EXPECT_EQ(Names(gallery->dataBasicUnfinished), (std::vector<std::string>{"c.svg", "k.svg", "g.svg"}));
  EXPECT_EQ(Names(gallery->dataFreestyleFinished), std::vector<std::string>{"f.svg"});
}

TEST_F(SavedWorksTest, AShortLatestListTakesFewerSteps) {
  gallery->recentBasicArts = {Record("a.svg"), Record("b.svg")};
  gallery->PreloadRecent();
  ASSERT_TRUE(harness->RunUntil([&] { return gallery->SavedWorksLoaded(); }, 600));
  EXPECT_EQ(gallery->PreloadSteps(), 7);
  EXPECT_TRUE(gallery->dataBasicFinished.empty());
  EXPECT_TRUE(gallery->dataBasicUnfinished.empty());
}

}  // namespace
}  // namespace previews_test
