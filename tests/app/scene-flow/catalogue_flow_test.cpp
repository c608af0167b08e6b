// The game's start-up against the real catalogue server: the no-internet panel while the
// server is down, try-again once it is back, the splash's progress to the main part, an
// artwork opened from the main part and back home, and the back key's quits.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/GameBoot.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/coloring/SVGManager.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/common/SceneNames.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/scene-flow/views/SplashLoader.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/ui-kit/PopupManager.h"
#include "app/ui-kit/QuitPrompt.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "tests/app/scene-flow/scene_flow_fixture.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace sceneflow {
namespace {

class CatalogueFlowTest : public SceneFlowTest {
 protected:
  // On the desktop a back at the bottom of the history asks first: the question shows,
  // the game goes on, and its "Quit" quits.
  void ExpectQuitQuestionThenQuit() {
    EXPECT_FALSE(engine::Engine::Instance().QuitRequested());
    std::shared_ptr<PopupManager> shown = PopupManager::ShownOrNull();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title->GetText(), QuitPrompt::kTitle);
    engine::ui::Button* quit = nullptr;
    std::vector<std::string> labels;
    for (size_t i = 0; i < shown->buttonsParent->ChildCount(); ++i) {
      engine::GameObject* b = shown->buttonsParent->Child(i);
      if (!b->ActiveSelf()) continue;  // the row's hidden template
      std::string label = b->Child(0)->GetComponent<engine::ui::Text>()->GetText();
      labels.push_back(label);
      if (label == QuitPrompt::kQuit) quit = b->GetComponent<engine::ui::Button>();
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Quit", "Cancel"}));
    ASSERT_NE(quit, nullptr);
    RunUntil([] { return false; }, 30);  // past the entrance
    ASSERT_TRUE(quit->Press());
    EXPECT_TRUE(engine::Engine::Instance().QuitRequested());
  }
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/numbrush-flow-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    certs = made;
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + certs + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code error;
    std::filesystem::remove_all(certs, error);
  }
  void TearDown() override {
    if (server) server->Stop();
    SceneFlowTest::TearDown();
  }
  // Serves the bundled catalogue on port (0: a new one); false when it cannot start.
  bool StartServer(int port = 0) {
    if (server) server->Stop();
    server = std::make_unique<catalogue::CatalogueServer>();
    catalogue::CatalogueServer::Options options;
    options.catalogueFolder = std::string(NUMBRUSH_SOURCE_DIR) + "/assets/catalogue";
    options.certificateFile = certs + "/server.pem";
    options.keyFile = certs + "/server.key";
    options.port = port;
    std::string error;
    bool started = server->Start(options, error);
    EXPECT_TRUE(started) << error;
    return started;
  }
  void Boot(const char* reachability = "online") {
    engine::Settings::Set("net.caFile", certs + "/ca.pem");
    engine::Settings::Set("net.reachability", reachability);
    GameBoot::Start({});
  }
  // Frames with a little real time each, so transfers can progress.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      harness->Step();
      usleep(2000);
    }
    return condition();
  }
  // Boots offline with one latest artwork stored from an earlier run; true once the
  // start screen shows.
  bool BootOfflineToTheStartScreen() {
    engine::PlayerPrefs::SetString("LatestArts", R"({"HD_WALLPAPER":[{"wallpaper_image_thumb":"a.png"}]})");
    Boot("offline");
    return RunUntil([] {
      UIScreenManager* screens = UIScreenManager::InstanceOrNull();
      return screens && screens->IsVisible("StartScreen");
    });
  }

  // A loopback port nothing listens on.
  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    close(fd);
    return port;
  }
  SplashLoader* Splash() { return GalleryManager::Instance()->SplashLoader(); }
  std::string Part() { return GlobalSceneManager::Instance()->ActivePart(); }

  static inline std::string certs;
  std::unique_ptr<catalogue::CatalogueServer> server;
};

TEST_F(CatalogueFlowTest, ServerDownShowsThePanelAndTryAgainReachesTheMainPart) {
  int port = FreePort();  // the device is online, the server is not there yet
  ASSERT_GT(port, 0);
  engine::Settings::Set("catalogue.host", "127.0.0.1:" + std::to_string(port));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Splash() && Splash()->IsPanelInternetShown(); }));
  // A condition that is never true runs exactly 60 frames, giving progress time to move if it
  // wrongly would.
  RunUntil([] { return false; }, 60);
  EXPECT_EQ(Splash()->ShownPercent(), 0);  // no latest list: no progress
  EXPECT_EQ(Part(), SceneNames::SPLASH);
  int sessions = engine::PlayerPrefs::GetInt("SessionCount");

  // The same port as in catalogue.host, so the retry finds the server with no setting changed.
  ASSERT_TRUE(StartServer(port));
  ASSERT_TRUE(Splash()->TryAgainBt->Press());
  EXPECT_FALSE(Splash()->IsPanelInternetShown());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SessionCount"), sessions + 1);
  std::vector<int> shown;
  ASSERT_TRUE(RunUntil([&] {
    // Sampled before the part is tested, so the list includes the value at the moment the main
    // part becomes active, if the splash still exists then.
    if (SplashLoader* loader = Splash()) shown.push_back(loader->ShownPercent());
    return Part() == SceneNames::MAIN;
  }));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 100);
  // Equal neighbours pass, as many frames show the same percentage; only a step backwards fails.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  GalleryManager* gallery = GalleryManager::Instance();
  EXPECT_FALSE(gallery->recentBasicArts.empty());
  EXPECT_EQ(gallery->categoriesBasic.size(), 5u);
  EXPECT_EQ(gallery->categoriesStory.size(), 2u);
  EXPECT_FALSE(gallery->dailyArts.empty());
  EXPECT_FALSE(gallery->recentFreestyleArts.empty());
  EXPECT_EQ(engine::Engine::Instance().Scenes().ActiveScene().Name(), SceneNames::MAIN);
  EXPECT_EQ(UIScreenManager::Instance()->screenStacks, std::vector<std::string>{"GalleryScreen"});
}

TEST_F(CatalogueFlowTest, AnArtworkFromTheMainPartAndBackHomeThenBackQuits) {
  ASSERT_TRUE(StartServer());
  engine::Settings::Set("catalogue.host", "127.0.0.1:" + std::to_string(server->Port()));
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Part() == SceneNames::MAIN && !SceneSwitcher::Instance()->IsFading(); }));
  // The gallery's cell of the first latest artwork, once its preview has arrived (a cell
  // ignores taps while it waits).
  engine::GameObject* first = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    GalleryManager* gallery = GalleryManager::Instance();
    if (gallery->recentBasicArts.empty()) return false;
    std::string name = "Art_" + gallery->recentBasicArts[0]->filename();
    engine::Engine::Instance().Scenes().ForEachObject([&](engine::GameObject& o) {
      auto* cell = o.GetComponent<RecentThumbnail>();
      if (o.Name() == name && o.ActiveInHierarchy() && cell && !cell->IsLoading()) first = &o;
    });
    return first != nullptr;
  }));
  ASSERT_TRUE(first->GetComponent<engine::ui::Button>()->Press());
  GalleryManager* gallery = GalleryManager::Instance();
  ASSERT_NE(gallery->CurrentSVG(), nullptr);
  EXPECT_EQ(gallery->CurrentSVG()->filename(), gallery->recentBasicArts[0]->filename());
  ASSERT_TRUE(RunUntil([&] {
    SVGManager* manager = SVGManager::InstanceOrNull();
    return Part() == SceneNames::COLORING && manager && manager->Phase() == SVGManager::LoadPhase::Ready;
  }));

  engine::PlayerPrefs::DeleteKey("PlayerData");
  ColoringScreen* screen = engine::Engine::Instance().Scenes().FindObjectOfType<ColoringScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->backBtn->Press());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("PlayerData"));  // saved on leaving
  ASSERT_TRUE(RunUntil([&] { return Part() == SceneNames::MAIN && !SceneSwitcher::Instance()->IsFading(); }));
  EXPECT_EQ(UIScreenManager::Instance()->screenStacks, std::vector<std::string>{"GalleryScreen"});
  EXPECT_FALSE(engine::Engine::Instance().QuitRequested());
  UIScreenManager::Instance()->Back();  // the back key at the bottom of the history
  ExpectQuitQuestionThenQuit();
}

TEST_F(CatalogueFlowTest, OfflineUsesTheStoredAnswersAndBackOnTheStartScreenQuits) {
  engine::Settings::Set("catalogue.host", "127.0.0.1:9");
  ASSERT_TRUE(BootOfflineToTheStartScreen());
  EXPECT_FALSE(Splash()->IsPanelInternetShown());
  EXPECT_EQ(GalleryManager::Instance()->recentBasicArts.size(), 1u);
  EXPECT_EQ(UIScreenManager::Instance()->screenStacks, std::vector<std::string>{"StartScreen"});
  UIScreenManager::Instance()->Back();
  ExpectQuitQuestionThenQuit();
}

// A phone keeps the platform's rule: back on the first screen quits at once, no question.
TEST_F(CatalogueFlowTest, OnAPhoneBackOnTheStartScreenQuitsAtOnce) {
  engine::Settings::Set("catalogue.host", "127.0.0.1:9");
  engine::Settings::Set("device.kind", "phone");
  ASSERT_TRUE(BootOfflineToTheStartScreen());
  UIScreenManager::Instance()->Back();
  EXPECT_TRUE(engine::Engine::Instance().QuitRequested());
  EXPECT_EQ(PopupManager::ShownOrNull(), nullptr);
}

}  // namespace
}  // namespace sceneflow
