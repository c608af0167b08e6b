/*
 * Runs the services component in an engine stepped by hand, against a test server, and checks what
 * the collector stored, what the gallery did and which notifications were shown. The fixture
 * prepares settings, preferences, player data and the gallery before a test creates the component,
 * whose first frame already starts the services. Transfers take real time, so tests poll with
 * RunUntil and read the event store once the client has nothing waiting or under way. Settings,
 * preferences and application events belong to the whole process, so every test sets them up and
 * clears them again.
 */
#include "app/services/MyFireBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <memory>
#include <thread>

#include "app/gallery/GalleryManager.h"
#include "app/common/MPConstants.h"
#include "app/persistence/PlayerData.h"
#include "engine/core/application.h"
#include "engine/core/application_events.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/services/analytics_client.h"
#include "engine/services/notifications.h"
#include "engine/services/push_client.h"
#include "engine/services/recording_notifier.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "tests/support/services_server.h"
#include "tools/catalogue-server/event_store.h"

namespace {

using servicestest::ServicesServer;

class MyFireBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter gives each test a folder of its own, so preferences written by one are not found
    // by the next.
    static int run = 0;
    std::string folder = ServicesServer::Folder() + "/firebase-" + std::to_string(++run);
    engine::Application::Configure({folder + "/data", folder + "/config", {}});
    engine::PlayerPrefs::Open(engine::Application::ConfigPath());
    // The server starts before the settings are written, because the host setting takes its
    // address. ASSERT ends SetUp here if the start fails.
    ASSERT_TRUE(server.Start(0.2));
    engine::Settings::Set("net.caFile", ServicesServer::CaFile());
    engine::Settings::Set("net.reachability", "online");
    engine::Settings::Set("services.host", server.HostAndPort());
    // Short intervals keep batches and retries well inside RunUntil's limit of 20 seconds.
    engine::Settings::Set("services.batchSeconds", "0.05");
    engine::Settings::Set("services.retrySeconds", "0.05");
    notifier = std::make_shared<engine::RecordingNotifier>();
    engine::Notifications::SetNotifier(notifier);
    engine::ApplicationEvents::ResetForNewRun();
    harness = std::make_unique<engine::EngineHarness>();
    // Loaded before the services start, since the StartSession event carries the session count
    // from the player data.
    PlayerData::LoadPlayerData();
    engine::GameObject::Create("GalleryManager")->AddComponent<GalleryManager>();
  }
  void TearDown() override {
    // The engine goes first, while the preferences and settings its objects may use are still
    // open.
    harness.reset();
    engine::Notifications::SetNotifier(nullptr);
    // One test leaves the application paused; without this reset the next would begin in the
    // background.
    engine::ApplicationEvents::ResetForNewRun();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
  }

  // Init runs within this call's frame, so whatever should steer it (reachability, consent, a
  // stopped server) must be set before. The pointer is borrowed from the game object and must not
  // be deleted.
  MyFireBase* Create() {
    auto* services = engine::GameObject::Create("MyFireBase")->AddComponent<MyFireBase>();
    harness->Step();  // Start runs Init
    return services;
  }
  // Frames with a little real time each, so transfers progress.
  bool RunUntil(const std::function<bool()>& condition, double seconds = 20) {
    // The steady clock keeps changes of the system time out of the limit. The condition is tested
    // after a step, so at least one frame runs even if it already holds, and a timeout returns
    // false so that the caller's ASSERT fails instead of hanging.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      harness->Step();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // An empty queue is not enough while a batch is still on its way, so both are asked.
  bool Delivered(MyFireBase* services) {
    return services->Analytics()->Pending() == 0 && !services->Analytics()->Sending();
  }
  // Opens the store anew at each call and so sees the rows written up to that moment. Call it
  // after Delivered when the newest events matter.
  nlohmann::json Stored() {
    std::string error;
    return catalogue::EventStore::Open(server.Database(), error)->All();
  }
  static int Count(const nlohmann::json& events, const std::string& name) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : events) n += e["name"] == name;
    return n;
  }

  ServicesServer server;
  std::shared_ptr<engine::RecordingNotifier> notifier;
  std::unique_ptr<engine::EngineHarness> harness;
  engine::LogCapture log;
};

// Opened offline, before the services start: that level_start is never sent, not even
// once the services are on.
TEST_F(MyFireBaseTest, AnArtworkOpenedBeforeInitSendsNoLevelStartEver) {
  // Must come before Create, whose frame already runs Init.
  engine::Settings::Set("net.reachability", "offline");
  MyFireBase* services = Create();
  services->SetStartArtwork("early.svg");
  harness->RunFrames(5);
  EXPECT_FALSE(services->IsLoaded());
  EXPECT_FALSE(log.Contains("Could not resolve"));  // no connection: quietly nothing
  engine::Settings::Set("net.reachability", "online");
  // Going online does not stand in for a start here: the test calls Init again itself and then
  // waits for the services.
  services->Init();
  ASSERT_TRUE(RunUntil([&] { return services->IsLoaded(); }));
  services->SetStartArtwork("later.svg");
  ASSERT_TRUE(RunUntil([&] { return Delivered(services); }));
  nlohmann::json stored = Stored();
  ASSERT_EQ(Count(stored, "level_start"), 1);
  for (const auto& e : stored) {
    if (e["name"] == "level_start") {
      EXPECT_EQ(e["params"]["level_name"], "later.svg");
    }
  }
  // The client's own record is checked too, since the store shows only what arrived. An event
  // without parameters counts as "", because params[0] would not exist.
  for (const auto& record : services->Analytics()->History())
    EXPECT_NE(record.event.params.empty() ? "" : record.event.params[0].second, "early.svg");
}

TEST_F(MyFireBaseTest, ASecondInitSendsNoSecondStartSession) {
  MyFireBase* services = Create();
  // Create has already run Init once, so this is the second call; the one after loading is the
  // third. Together they cover both moments at which a repeat could send another StartSession.
  services->Init();  // while the first handshake is under way
  ASSERT_TRUE(RunUntil([&] { return services->IsLoaded(); }));
  services->Init();
  harness->RunFrames(10);
  ASSERT_TRUE(RunUntil([&] { return Delivered(services); }));
  nlohmann::json stored = Stored();
  ASSERT_EQ(Count(stored, "StartSession"), 1);
  // Parameter values are stored as text, hence the conversion of the count.
  EXPECT_EQ(stored[0]["params"]["value"], std::to_string(PlayerData::Instance().sessionCount));
}

TEST_F(MyFireBaseTest, EverySenderUsesItsEventAndParameterNames) {
  MyFireBase* services = Create();
  ASSERT_TRUE(RunUntil([&] { return services->IsLoaded(); }));
  services->SetStartArtwork("a.svg");
  services->SetCompletedArtwork("a.svg");
  services->ShareArtwork("a.svg");
  services->LoadScreen("Main");
  services->SendEvent("LoadFinishedImages");
  ASSERT_TRUE(RunUntil([&] { return Delivered(services); }));
  nlohmann::json stored = Stored();
  // Five senders plus the StartSession at index 0 make six. The indexes below rely on the store
  // returning events in the order they were sent.
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(stored[1]["name"], "level_start");
  EXPECT_EQ(stored[1]["params"], (nlohmann::json{{"level_name", "a.svg"}}));
  EXPECT_EQ(stored[2]["name"], "level_end");
  EXPECT_EQ(stored[2]["params"], (nlohmann::json{{"level_name", "a.svg"}}));
  EXPECT_EQ(stored[3]["name"], "share");
  EXPECT_EQ(stored[3]["params"], (nlohmann::json{{"achievement_id", "a.svg"}}));
  EXPECT_EQ(stored[4]["name"], "screen_view");
  EXPECT_EQ(stored[4]["params"], (nlohmann::json{{"screen_name", "Main"}}));
  EXPECT_EQ(stored[5]["name"], "LoadFinishedImages");
  // An event without parameters is stored with an empty object, not with null.
  EXPECT_EQ(stored[5]["params"], nlohmann::json::object());
}

TEST_F(MyFireBaseTest, ACollectorThatDoesNotAnswerLeavesTheServicesOffWithTheErrorLine) {
  // Stopped before Create, so that the very first handshake finds nobody.
  server.Stop();
  MyFireBase* services = Create();
  ASSERT_TRUE(RunUntil([&] { return log.Contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: "); }));
  EXPECT_FALSE(services->IsLoaded());
  services->SendEvent("level_end", "level_name", "a.svg");
  // While the services are off an event is dropped, not kept for later: nothing is waiting after
  // the call.
  EXPECT_EQ(services->Analytics()->Pending(), 0u);
}

// A real push from the server reaches the gallery: daily mode, no scene change; a
// message without "Daily" changes nothing.
TEST_F(MyFireBaseTest, DailySwitchesTheModeWithoutASceneChange) {
  MyFireBase* services = Create();
  // The token alone does not show that the stream is open. Waiting for the subscriber keeps the
  // push from going out before anyone listens.
  ASSERT_TRUE(RunUntil([&] { return services->HasToken() && server.Get().Subscribers() == 1; }));
  GalleryManager* gallery = GalleryManager::Instance();
  std::string scene = engine::Engine::Instance().Scenes().ActiveScene().Name();
  // The gallery must still be in its first mode after 30 frames. The Daily push that follows shows
  // that the route itself works.
  server.Get().Push(R"({"Other":"1"})");
  harness->RunFrames(30);
  EXPECT_EQ(gallery->CurrentState(), eState::Basic);
  server.Get().Push(R"({"Daily":"yes"})");
  ASSERT_TRUE(RunUntil([&] { return gallery->CurrentState() == eState::Daily; }));
  EXPECT_EQ(engine::Engine::Instance().Scenes().ActiveScene().Name(), scene);
  // The scene's name would not yet reveal a change that is only queued, so pending loads are
  // checked as well.
  EXPECT_FALSE(engine::Engine::Instance().Scenes().HasPendingLoad());
  EXPECT_TRUE(notifier->shown.empty());  // the window has the focus
}

TEST_F(MyFireBaseTest, InTheBackgroundDailyAlsoNotifiesUnlessThePlayerTurnedItOff) {
  MyFireBase* services = Create();
  // Pausing puts the application in the background, the state in which a notification is due. The
  // message is handed over directly, without the server.
  engine::ApplicationEvents::Pause();
  services->OnMessageReceived({{"Daily", "1"}});
  ASSERT_EQ(notifier->shown.size(), 1u);
  EXPECT_NE(notifier->shown[0].second.find("daily picture"), std::string::npos);
  // A stored 1 means notifications are off, contrary to what the key suggests. The count then
  // stays at the one shown before.
  engine::PlayerPrefs::SetInt("Notification", 1);
  services->OnMessageReceived({{"Daily", "1"}});
  EXPECT_EQ(notifier->shown.size(), 1u);
}

// Without the player's consent the collector hears nothing at all (no handshake, no
// batch) and the installation has no id; the push stream still delivers.
TEST_F(MyFireBaseTest, ConsentOffSendsNothingAndPushStillWorks) {
  // Stored before Create, so the services find the refusal when they start.
  engine::PlayerPrefs::SetInt(MPConstants::AnalyticsConsent, 0);
  MyFireBase* services = Create();
  services->LoadScreen("Main");
  services->SetStartArtwork("a.svg");
  // Push is up from here on, so silence at the collector cannot be put down to services that never
  // started.
  ASSERT_TRUE(RunUntil([&] { return services->HasToken() && server.Get().Subscribers() == 1; }));
  harness->RunFrames(30);
  EXPECT_FALSE(services->AnalyticsOn());
  EXPECT_TRUE(services->Analytics()->History().empty());
  // The request paths are searched because a handshake need not leave an event in the store.
  for (const std::string& target : server.Get().Targets()) EXPECT_EQ(target.find("/mp/collect"), std::string::npos);
  EXPECT_TRUE(Stored().empty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(MPConstants::AnalyticsClientId));
  server.Get().Push(R"({"Daily":"1"})");
  ASSERT_TRUE(RunUntil([&] { return GalleryManager::Instance()->CurrentState() == eState::Daily; }));
}

// Off stops at once: the waiting events are dropped, none reaches the collector, the id
// is forgotten; on again gives a new id and events flow.
TEST_F(MyFireBaseTest, TurningConsentOffDropsTheQueueAndForgetsTheId) {
  MyFireBase* services = Create();
  ASSERT_TRUE(RunUntil([&] { return services->AnalyticsOn() && Delivered(services); }));
  std::string firstId = engine::PlayerPrefs::GetString(MPConstants::AnalyticsClientId);
  ASSERT_FALSE(firstId.empty());
  // The session's first events are already stored, so the later check compares with this count and
  // not with zero.
  size_t storedBefore = Stored().size();
  // No frame runs between this event and the withdrawal, so it is still waiting when the queue is
  // dropped.
  services->LoadScreen("Dropped");
  services->SetAnalyticsConsent(false);
  EXPECT_EQ(services->Analytics()->Pending(), 0u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(MPConstants::AnalyticsClientId));
  services->LoadScreen("AfterOff");
  harness->RunFrames(60);
  EXPECT_EQ(Stored().size(), storedBefore);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(MPConstants::AnalyticsConsent, -1), 0);

  services->SetAnalyticsConsent(true);
  services->LoadScreen("BackOn");
  // Delivered can hold before the new event has been queued, so a stored screen_view is required
  // too.
  ASSERT_TRUE(RunUntil([&] { return Delivered(services) && Count(Stored(), "screen_view") > 0; }));
  std::string secondId = engine::PlayerPrefs::GetString(MPConstants::AnalyticsClientId);
  EXPECT_FALSE(secondId.empty());
  EXPECT_NE(secondId, firstId);
  // Neither "Dropped" nor "AfterOff" may turn up, even now that sending works again.
  for (const auto& e : Stored()) {
    if (e["name"] == "screen_view") {
      EXPECT_EQ(e["params"]["screen_name"], "BackOn");
    }
  }
}

// The choice's default is the setting services.analytics (off); a stored choice wins.
TEST_F(MyFireBaseTest, ConsentDefaultComesFromTheSetting) {
  std::string variable = engine::Settings::EnvironmentName("services.analytics");
  const char* fromTests = std::getenv(variable.c_str());
  // Copied before the variable is removed, because the pointer from getenv need not stay valid
  // after that.
  std::string kept = fromTests ? fromTests : "";
  ::unsetenv(variable.c_str());
  struct Case {
    const char* setting;  // nullptr: unset
    std::optional<int> stored;
    bool on;
  };
  // The last two rows set the stored choice against the setting in both directions: 0 beats
  // "true", and 1 beats the default of off.
  const Case cases[] = {{nullptr, std::nullopt, false}, {"false", std::nullopt, false}, {"true", std::nullopt, true},
                        {"true", 0, false},            {nullptr, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "unset") << " / "
                                    << (c.stored ? std::to_string(*c.stored) : "none"));
    engine::Settings::Set("services.analytics", c.setting ? c.setting : "");
    // Clearing removes the key altogether, where the line above leaves an empty text.
    if (!c.setting) engine::Settings::Clear();
    // Preferences outlast a round, so a choice stored by an earlier case must not count for this
    // one.
    engine::PlayerPrefs::DeleteKey(MPConstants::AnalyticsConsent);
    if (c.stored) engine::PlayerPrefs::SetInt(MPConstants::AnalyticsConsent, *c.stored);
    EXPECT_EQ(MyFireBase::AnalyticsConsent(), c.on);
  }
  if (fromTests) ::setenv(variable.c_str(), kept.c_str(), 1);
}

}  // namespace
