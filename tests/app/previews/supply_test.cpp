// The thumbnail supply without the network: the sources that need no download, the
// loading order, the size limit of the cache and its bound.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/automation/PreviewCommands.h"
#include "app/previews/PreviewCache.h"
#include "engine/storage/atomic_file.h"
#include "tests/app/previews/preview_fixture.h"

namespace previews_test {
namespace {

class SupplyTest : public PreviewTest {
 protected:
  void CopyFixture(const std::string& fixture, const std::string& dataFile) {
    std::filesystem::copy_file(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/previews/fixtures/" + fixture,
                               dataDir / dataFile, std::filesystem::copy_options::overwrite_existing);
  }
  std::string SourceOf(const std::string& cacheName) const {
    auto it = gallery->PreviewRecords().find(cacheName);
    return it == gallery->PreviewRecords().end() ? "" : PreviewSourceName(it->second.source);
  }
};

TEST_F(SupplyTest, EachSourceServesInItsSituation) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  // A cached preview is delivered within the call and the order is not touched.
  auto cached = engine::Texture2D::Create(8, 8);
  gallery->catchedSprite.Put("c.svg", cached);
  gallery->LoadImageinOrder(Record("c.svg"));
  EXPECT_EQ(Announced("c.svg"), cached);
  EXPECT_TRUE(gallery->orderToLoad.empty());
  EXPECT_EQ(SourceOf("c.svg"), "cache");

  // The preview file.
  CopyFixture("blue_64.png", "f.svg.png");
  gallery->LoadImageinOrder(Record("f.svg"));
  ASSERT_TRUE(RunUntilAnnounced("f.svg"));
  EXPECT_EQ(Announced("f.svg")->Width(), 64);
  EXPECT_EQ(SourceOf("f.svg"), "preview-file");

  // The artwork last left with new fills is rendered again although its file exists.
  CopyFixture("blue_64.png", "m.svg.png");
  StoreSvg("m.svg", "squares.svg");
  HDWallpaperPtr modified = Record("m.svg");
  gallery->recentBasicArts.push_back(modified);
  engine::PlayerPrefs::SetString("LastModifiedFile", "m.svg");
  gallery->LoadImageinOrder(modified);
  ASSERT_TRUE(RunUntilAnnounced("m.svg"));
  EXPECT_EQ(Announced("m.svg")->Width(), GalleryManager::textureSize);
  EXPECT_EQ(SourceOf("m.svg"), "last-modified");
  // Later requests in the run come from the cache.
  events.clear();
  gallery->LoadImageinOrder(modified);
  EXPECT_TRUE(Announced("m.svg"));
  EXPECT_EQ(SourceOf("m.svg"), "cache");
  EXPECT_TRUE(gallery->orderToLoad.empty());

  // Freestyle has its own cache entry and file: the numbered picture does not serve.
  gallery->SetState(eState::Freestyle);
  events.clear();
  CopyFixture("green_512.png", "f.svg_freestyle.png");
  gallery->LoadImageinOrder(Record("f.svg"));
  ASSERT_TRUE(RunUntilAnnounced("f.svg"));
  EXPECT_EQ(Announced("f.svg")->Width(), 512);
}

TEST_F(SupplyTest, OneLoadAtATimeInRequestOrderWithDuplicatesByRecord) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  for (const char* name : {"a.svg", "b.svg", "c.svg"}) CopyFixture("blue_64.png", std::string(name) + ".png");
  HDWallpaperPtr a = Record("a.svg"), b = Record("b.svg"), c = Record("c.svg"), a2 = Record("a.svg");
  gallery->LoadImageinOrder(a);
  gallery->LoadImageinOrder(b);
  gallery->LoadImageinOrder(a);  // the same record waits once
  gallery->LoadImageinOrder(c);
  gallery->LoadImageinOrder(a2);  // another record of the same artwork: a second entry
  ASSERT_EQ(gallery->orderToLoad.size(), 4u);
  EXPECT_EQ(gallery->orderToLoad[3], a2);
  // Each frame end serves the head only.
  std::vector<std::string> announced;
  harness->RunUntil(
      [&] {
        if (announced.size() != events.size()) announced.push_back(events[announced.size()].first);
        EXPECT_LE(events.size(), announced.size());
        return gallery->orderToLoad.empty();
      },
      60);
  for (size_t i = announced.size(); i < events.size(); ++i) announced.push_back(events[i].first);
  EXPECT_EQ(announced, (std::vector<std::string>{"a.svg", "b.svg", "c.svg", "a.svg"}));
  EXPECT_EQ(SourceOf("a.svg"), "cache");  // the second record was served from the cache
  // The LoadRecentInOrder form queues even a cached artwork, and serves it from the cache.
  events.clear();
  gallery->LoadRecentInOrder(b);
  EXPECT_EQ(gallery->orderToLoad.size(), 1u);
  EXPECT_FALSE(Announced("b.svg"));
  ASSERT_TRUE(RunUntilAnnounced("b.svg"));
  EXPECT_EQ(SourceOf("b.svg"), "cache");
}

TEST_F(SupplyTest, APictureOverTheLimitIsDeliveredButNotCached) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  CopyFixture("green_512.png", "big.svg.png");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log->Clear();
    events.clear();
    gallery->LoadImageinOrder(Record("big.svg"));
    ASSERT_TRUE(RunUntilAnnounced("big.svg"));
    EXPECT_EQ(Announced("big.svg")->Width(), 512);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "big.svg: 512/512"));
    EXPECT_FALSE(gallery->catchedSprite.Find("big.svg"));
  }
}

TEST_F(SupplyTest, AHeadThatCannotLoadIsDroppedAndTheNextLoads) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  // An undecodable preview file counts as missing; with no catalogue client neither
  // download can be made, so the entry goes with one warning.
  ASSERT_EQ(engine::AtomicFile::Write((dataDir / "bad.svg.png").string(), "not a picture"), engine::FileError::None);
  CopyFixture("blue_64.png", "next.svg.png");
  gallery->LoadImageinOrder(Record("bad.svg"));
  gallery->LoadImageinOrder(Record("next.svg"));
  ASSERT_TRUE(RunUntilAnnounced("next.svg"));
  EXPECT_FALSE(Announced("bad.svg"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "bad.svg.png"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "bad.svg.png cannot be decoded"));
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 2u) << "decode warning and the drop";
  EXPECT_TRUE(gallery->orderToLoad.empty());
}

TEST_F(SupplyTest, ClearingTheOrderStopsTheWaitingLoads) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  for (const char* name : {"a.svg", "b.svg"}) CopyFixture("blue_64.png", std::string(name) + ".png");
  gallery->LoadImageinOrder(Record("a.svg"));
  gallery->LoadImageinOrder(Record("b.svg"));
  gallery->ClearPreviewOrder();
  harness->RunFrames(5);
  EXPECT_TRUE(events.empty());
}

TEST_F(SupplyTest, DumpPreviewsNamesSourceCacheNameFileAndSize) {
  if (!HasRenderer()) GTEST_SKIP() << "no GL renderer";
  CopyFixture("blue_64.png", "f.svg_freestyle.png");
  gallery->SetState(eState::Freestyle);
  gallery->LoadImageinOrder(Record("f.svg"));
  gallery->LoadImageinOrder(Record("g.svg"));  // waits behind f.svg
  nlohmann::json waiting = nlohmann::json::parse(PreviewCommands::PreviewsJson());
  EXPECT_EQ(waiting["order"], nlohmann::json::array({"f.svg", "g.svg"}));
  ASSERT_TRUE(RunUntilAnnounced("f.svg"));
  nlohmann::json dump = nlohmann::json::parse(PreviewCommands::PreviewsJson());
  ASSERT_EQ(dump["previews"].size(), 1u);
  const nlohmann::json& entry = dump["previews"][0];
  EXPECT_EQ(entry["filename"], "f.svg");
  EXPECT_EQ(entry["source"], "preview-file");
  EXPECT_EQ(entry["cacheName"], "f.svg_freestyle");
  EXPECT_EQ(entry["path"], (dataDir / "f.svg_freestyle.png").string());
  EXPECT_EQ(entry["fileBytes"], std::filesystem::file_size(dataDir / "f.svg_freestyle.png"));
  EXPECT_EQ(entry["width"], 64);
  EXPECT_EQ(entry["cached"], true);
  EXPECT_EQ(dump["cache"]["names"], nlohmann::json::array({"f.svg_freestyle"}));
  EXPECT_EQ(dump["cache"]["capacity"], 512);
}

// A long browse keeps records of the latest previews only, and a cached preview keeps
// only its GPU copy (its pixels still read back).
TEST_F(SupplyTest, RecordsAreBoundedAndCachedPicturesLeaveTheCpu) {
  const size_t count = GalleryPreviews::kRecordLimit + 100;
  for (size_t i = 0; i < count; ++i) {
    auto picture = engine::Texture2D::Create(4, 4);
    picture->Fill(engine::Color(0, 0, 1, 1));
    gallery->OnCreateSprite("art-" + std::to_string(i) + ".svg", picture);
  }
  EXPECT_EQ(gallery->PreviewRecords().size(), GalleryPreviews::kRecordLimit);
  EXPECT_EQ(SourceOf("art-0.svg"), "");
  EXPECT_EQ(SourceOf("art-" + std::to_string(count - 1) + ".svg"), "render");
  std::shared_ptr<engine::Texture2D> newest = gallery->catchedSprite.Find("art-" + std::to_string(count - 1) + ".svg");
  ASSERT_TRUE(newest);
  if (HasRenderer()) {
    EXPECT_TRUE(newest->IsPixelsReleased());
    EXPECT_EQ(newest->CpuBytes(), 0u);
  }
  EXPECT_EQ(newest->GetPixel(2, 2), engine::Color(0, 0, 1, 1));
}

TEST(PreviewCacheTest, KeepsTheMostRecentlyAnnouncedUpToItsCapacity) {
  PreviewCache cache(3);
  auto t = [] { return engine::Texture2D::Create(1, 1); };
  cache.Put("a", t());
  cache.Put("b", t());
  cache.Put("c", t());
  cache.Touch("a");     // announced again: now the most recent
  cache.Put("d", t());  // b goes
  EXPECT_EQ(cache.Names(), (std::vector<std::string>{"d", "a", "c"}));
  auto replacement = t();
  cache.Put("c", replacement);  // a replacement keeps one entry
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Find("c"), replacement);
  cache.SetCapacity(1);
  EXPECT_EQ(cache.Names(), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(cache.Remove("c"));
  EXPECT_FALSE(cache.Remove("c"));
}

TEST(PreviewCacheTest, TheCapacityIsASetting) {
  engine::Settings::Set("previews.cacheSize", "7");
  EXPECT_EQ(PreviewCache().Capacity(), 7u);
  engine::Settings::Clear();
  EXPECT_EQ(PreviewCache().Capacity(), 512u);
}

}  // namespace
}  // namespace previews_test
