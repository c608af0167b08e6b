// The two download paths of the thumbnail supply over the test catalogue server: the
// uncoloured picture (written to both preview files) and the SVG (stored and rendered),
// the choice between them, and a head whose downloads both fail.
#include <filesystem>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "engine/core/application.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "tests/support/api_fixture.h"

namespace {

// Orders previews from the gallery against a local catalogue server and checks what was requested,
// stored and announced. A test builds a record, hands it to the gallery and runs frames until the
// loaded event, kept here in a list, names the picture. The server's request list, the data folder
// and the gallery's preview records then tell which of the two paths was taken. These tests are
// skipped when no renderer can be created.
class DownloadTest : public nettest::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    // The counter outlives each fixture object, so every test in this process gets its own folder;
    // the process id keeps parallel runs apart.
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("numbrush_previews_dl_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    engine::Application::Configure({dataDir.string(), nettest::TestServer::Folder(), ""});
    render = engine::RenderSystem::CreateHeadless();
    gallery = GalleryManager::Instance();
    gallery->serverApi = api->GetRef<ServerApi>();
    // The handler captures this fixture, so the subscription is kept in a member and must be
    // dropped before the fixture goes.
    loaded = GalleryManager::OnImageLoaded.Add(
        [this](const std::string& name, const std::shared_ptr<engine::Texture2D>& texture) {
          events.emplace_back(name, texture);
        });
  }
  void TearDown() override {
    // Dropped first, so nothing announced while the rest is torn down can reach the event list.
    // The harness goes next, ahead of the renderer.
    loaded.Reset();
    harness.reset();
    render.reset();
    ApiTest::TearDown();
    std::error_code error;
    // With an error code given, a folder that cannot be removed does not throw out of the
    // teardown.
    std::filesystem::remove_all(dataDir, error);
  }
  // The fixture catalogue's sun: its SVG and, as given, its uncoloured picture address.
  HDWallpaperPtr Sun(const std::string& picture) {
    auto record = std::make_shared<HDWallpaper>();
    record->id = "101";
    record->wallpaper_image = nettest::TestServer::Origin() + "/catalogue/files/svg/sun.svg";
    record->non_color_wallpaper_image = picture;
    return record;
  }
  std::string Files(const std::string& reference) { return nettest::TestServer::Origin() + "/catalogue/files/" + reference; }
  // Gives the first texture announced under the name. Null means either no such event or an event
  // without a texture, so waiting for non-null waits for a usable picture.
  std::shared_ptr<engine::Texture2D> Announced(const std::string& name) const {
    for (const auto& [fileName, texture] : events)
      if (fileName == name) return texture;
    return nullptr;
  }
  std::string SourceOf(const std::string& cacheName) const {
    // An unknown cache name gives an empty string, which equals none of the source names the tests
    // expect.
    auto it = gallery->PreviewRecords().find(cacheName);
    return it == gallery->PreviewRecords().end() ? "" : PreviewSourceName(it->second.source);
  }
  // The catalogue file requests the server saw, without the scheme and host.
  std::vector<std::string> FileRequests() const {
    std::vector<std::string> out;
    // Keeps what follows "files/", 6 characters long: "/catalogue/files/svg/sun.svg" becomes
    // "svg/sun.svg".
    for (const std::string& target : nettest::TestServer::Get().Targets())
      if (target.find("/catalogue/files/") != std::string::npos) out.push_back(target.substr(target.find("files/") + 6));
    return out;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::RenderSystem> render;
  GalleryManager* gallery = nullptr;
  std::vector<std::pair<std::string, std::shared_ptr<engine::Texture2D>>> events;
  engine::Subscription loaded;
};

TEST_F(DownloadTest, APictureIsWrittenToBothPreviewFilesInEveryMode) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  for (eState mode : {eState::Basic, eState::Freestyle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Everything the first mode left behind is cleared: an old event would end the wait at once,
    // and old files would pass the checks without a download.
    events.clear();
    std::filesystem::remove(dataDir / "sun.svg.png");
    std::filesystem::remove(dataDir / "sun.svg_freestyle.png");
    gallery->SetState(mode);
    gallery->catchedSprite.Clear();
    gallery->LoadImageinOrder(Sun(Files("pictures/sun.png")));
    ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "sun.svg.png"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "sun.svg_freestyle.png"));
    // The files are the same in both modes, but the preview record goes under the name of the
    // current mode, with "_freestyle" added in freestyle.
    EXPECT_EQ(SourceOf(mode == eState::Freestyle ? "sun.svg_freestyle" : "sun.svg"), "picture");
  }
}

TEST_F(DownloadTest, TheAddressEndingChoosesPictureOrSvg) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  struct Case {
    const char* address;
    std::vector<std::string> requests;  // what the server is asked for, in order
  };
  // Only the lower-case endings .png and .jpg lead to a picture request. The missing .jpg shows
  // the fallback, two requests in order, while .jpeg, .PNG and an empty address go straight to the
  // SVG.
  const Case cases[] = {
      {"pictures/sun.png", {"pictures/sun.png"}},
      {"pictures/sun.jpg", {"pictures/sun.jpg", "svg/sun.svg"}},  // not found: the SVG serves
      {"pictures/sun.jpeg", {"svg/sun.svg"}},
      {"pictures/sun.PNG", {"svg/sun.svg"}},
      {"", {"svg/sun.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    events.clear();
    // The server's list grows across cases; clearing it lets the comparison below cover this
    // case's requests alone.
    nettest::TestServer::Get().ClearRecords();
    gallery->catchedSprite.Clear();
    for (const char* file : {"sun.svg", "sun.svg.png", "sun.svg_freestyle.png"}) std::filesystem::remove(dataDir / file);
    // An empty address is passed on as it is, because Files would put the server's address in
    // front and make it non-empty.
    gallery->LoadImageinOrder(Sun(*c.address ? Files(c.address) : ""));
    ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
    EXPECT_EQ(FileRequests(), c.requests);
    // The last request is the one that served the preview, so the .jpg case is checked as an SVG
    // too.
    if (c.requests.back() == "svg/sun.svg") {
      EXPECT_EQ(SourceOf("sun.svg"), "svg");
      EXPECT_TRUE(std::filesystem::exists(dataDir / "sun.svg")) << "the SVG source is stored";
      EXPECT_EQ(Announced("sun.svg")->Width(), GalleryManager::textureSize);
    }
  }
}

TEST_F(DownloadTest, APictureJobOfTheSameKeyAlreadyWaitingLeadsToTheSvg) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  // Such a request would be dropped without a call back; the order must not wait for it.
  HDWallpaperPtr sun = Sun(Files("pictures/sun.png"));
  sun->cid = "1";
  sun->cat_id = "1";
  // The waiting job's key, "11Basic", matches the cid "1", the cat_id "1" and the Basic mode of
  // the record ordered next. It asks for another picture, so it cannot deliver the sun by itself.
  HttpRequestService::slowHttpQueue.MyQueue.emplace_back(Files("pictures/leaf.png"), "11Basic", nullptr, nullptr, 0);
  gallery->LoadImageinOrder(sun);
  ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
  EXPECT_EQ(SourceOf("sun.svg"), "svg");
}

TEST_F(DownloadTest, AnEmptyPictureAddressIsTakenFromTheBasicCatalogue) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  // The catalogue's record has the same SVG as the ordered one but also a picture address. One
  // request, for that picture, shows that the address was borrowed and the SVG was not needed.
  gallery->categoryBasicArts.Set("1", {Sun(Files("pictures/sun.png"))});
  gallery->LoadImageinOrder(Sun(""));
  ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
  EXPECT_EQ(FileRequests(), std::vector<std::string>{"pictures/sun.png"});
}

TEST_F(DownloadTest, AHeadWhoseDownloadsFailIsDroppedAndTheNextLoads) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  // Both addresses lead to files the server does not have, so the picture path and the SVG path
  // fail in turn. This record is ordered first, so the sun behind it arrives only if the failed
  // head is removed.
  HDWallpaperPtr missing = Sun(Files("pictures/none.png"));
  missing->wallpaper_image = Files("svg/none.svg");
  gallery->LoadImageinOrder(missing);
  gallery->LoadImageinOrder(Sun(Files("pictures/sun.png")));
  ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
  EXPECT_FALSE(Announced("none.svg"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "No preview of none.svg"));
  // Neither the failed record nor the loaded one stays in the order.
  EXPECT_TRUE(gallery->orderToLoad.empty());
}

TEST_F(DownloadTest, APictureInFlightWhenTheOrderIsClearedStillArrives) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  gallery->LoadImageinOrder(Sun(Files("pictures/sun.png")));
  // The order is cleared only once the queue is working on the request; cleared any sooner, there
  // might be no download under way to test.
  ASSERT_TRUE(RunUntil([&] { return HttpRequestService::slowHttpQueue.IsProcessing; }));
  gallery->ClearPreviewOrder();
  ASSERT_TRUE(RunUntil([&] { return Announced("sun.svg") != nullptr; }));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "sun.svg.png"));
  EXPECT_TRUE(std::filesystem::exists(dataDir / "sun.svg_freestyle.png"));
  // The late picture also reaches the sprite cache, not just the two files.
  EXPECT_TRUE(gallery->catchedSprite.Find("sun.svg"));
}

}  // namespace
