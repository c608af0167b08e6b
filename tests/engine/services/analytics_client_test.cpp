/*
 * Runs the analytics client against a local collector and checks which events reach the
 * collector's database. Tests build a client from the fixture's Config and drive it with
 * PollUntil, because the client is advanced by repeated Poll calls with a clock value. Results are
 * read from the client's counters and history, from captured log lines, or by opening the server's
 * event store directly. Stopping and starting the server inside a test plays an outage, and the
 * stored events outlive such a restart.
 */
#include "engine/services/analytics_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "tests/support/services_server.h"
#include "tools/catalogue-server/event_store.h"

namespace {

using engine::AnalyticsClient;
using servicestest::ServicesServer;

class AnalyticsClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings are shared by the whole process, so they are cleared before and after each test.
    // The CA file is set before any client exists, so that the client can accept the test server's
    // certificate.
    engine::Settings::Clear();
    engine::Settings::Set("net.caFile", ServicesServer::CaFile());
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override { engine::Settings::Clear(); }

  AnalyticsClient::Config Config() const {
    AnalyticsClient::Config config;
    config.collectUrl = server.Origin() + "/mp/collect";
    config.clientId = "test-client";
    // Small batches and waits of 0.05 s, with the retry delay capped at 0.2 s, let an outage and
    // its recovery fit well inside the 20 s limit of PollUntil.
    config.batchSize = 10;
    config.batchSeconds = 0.05;
    config.retrySeconds = 0.05;
    config.maxRetrySeconds = 0.2;
    return config;
  }

  // Polls with a clock of real seconds until the condition holds (at most 20 s).
  bool PollUntil(AnalyticsClient& client, const std::function<bool()>& condition) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      // The client's clock is an offset plus elapsed real time: half a second into the wait it is
      // told 100.5.
      client.Poll(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + clockBase);
      // Checked after Poll, so at least one Poll runs even when the condition already holds.
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Counts the events in the server's database. It gives -1 when the store cannot be opened, which
  // no expected count can match.
  long long Stored() {
    std::string error;
    auto store = catalogue::EventStore::Open(server.Database(), error);
    return store ? store->Summarize().total : -1;
  }

  ServicesServer server;
  double clockBase = 100;
  engine::LogCapture log;
};

TEST_F(AnalyticsClientTest, EventsRaisedWhileOffAreDroppedAndNeverSentLater) {
  AnalyticsClient client(Config());
  // A new client is off until SetEnabled(true). LogEvent reports the drop by returning false.
  EXPECT_FALSE(client.LogEvent("level_start", {{"level_name", "a.svg"}}));
  client.SetEnabled(true);
  EXPECT_TRUE(client.LogEvent("level_end", {{"level_name", "a.svg"}}));
  // Waits for an empty queue and for no request in progress, so the database is read after the
  // exchange has ended.
  ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0 && !client.Sending(); }));
  std::string error;
  auto all = catalogue::EventStore::Open(server.Database(), error)->All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["name"], "level_end");
  EXPECT_EQ(all[0]["client_id"], "test-client");
  EXPECT_EQ(all[0]["params"], (nlohmann::json{{"level_name", "a.svg"}}));
  ASSERT_EQ(client.History().size(), 1u);
  EXPECT_EQ(client.History()[0].fate, AnalyticsClient::Fate::Sent);
}

TEST_F(AnalyticsClientTest, TheHandshakeAnswersAvailableOnlyWhenTheCollectorIsThere) {
  AnalyticsClient client(Config());
  std::string status;
  client.Handshake([&](const std::string& s) { status = s; });
  // The callback writes a plain local string that this loop reads, so the test relies on the
  // answer being delivered from Poll on this thread.
  ASSERT_TRUE(PollUntil(client, [&] { return !status.empty(); }));
  EXPECT_EQ(status, "Available");
  server.Stop();
  // Without this the second wait would end at once on the first answer.
  status.clear();
  client.Handshake([&](const std::string& s) { status = s; });
  ASSERT_TRUE(PollUntil(client, [&] { return !status.empty(); }));
  EXPECT_NE(status, "Available");
  // Only a part of the text is checked here, while the positive answer must match exactly.
  EXPECT_NE(status.find("Unavailable"), std::string::npos);
}

// Events raised while the collector is away wait and go when it is back, each stored once.
TEST_F(AnalyticsClientTest, AnOutageLosesNothingAndDuplicatesNothing) {
  AnalyticsClient client(Config());
  client.SetEnabled(true);
  // With a batch size of 10, these 25 events do not fit in one batch, so the queue has to be
  // emptied over several.
  for (int i = 0; i < 25; ++i) client.LogEvent("before", {{"n", std::to_string(i)}});
  ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0; }));
  server.Stop();
  for (int i = 0; i < 40; ++i) client.LogEvent("during", {{"n", std::to_string(i)}});
  // The warning shows that sending has failed at least once before the server comes back;
  // otherwise the test might never meet the outage.
  ASSERT_TRUE(PollUntil(client, [&] { return log.Contains(engine::LogLevel::Warning, "Events wait"); }));
  EXPECT_GT(client.Pending(), 0u);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0 && !client.Sending(); }));
  // 25 before plus 40 during makes 65. A lost event would give fewer, and one stored twice after a
  // retry would give more.
  EXPECT_EQ(Stored(), 65);
  for (const auto& record : client.History()) EXPECT_EQ(record.fate, AnalyticsClient::Fate::Sent);
}

// Tests the store alone, without a client: this is the rule that makes it harmless to resend a
// batch whose answer was lost.
TEST_F(AnalyticsClientTest, ABatchSentTwiceIsStoredOnce) {
  std::string error;
  auto store = catalogue::EventStore::Open(server.Database(), error);
  ASSERT_TRUE(store) << error;
  std::vector<catalogue::EventStore::Event> batch = {{"id-1", "share", {{"achievement_id", "a.svg"}}},
                                                     {"id-2", "share", {{"achievement_id", "b.svg"}}}};
  EXPECT_EQ(store->Append("c", batch), 2);
  // Append returns how many events were new. Both ids are already stored, so the second call adds
  // 0 and the total stays 2.
  EXPECT_EQ(store->Append("c", batch), 0);
  EXPECT_EQ(store->Summarize().total, 2);
}

TEST_F(AnalyticsClientTest, AFullQueueDropsTheOldestWithOneWarning) {
  AnalyticsClient::Config config = Config();
  config.queueLimit = 5;
  // With the collector stopped before the client exists, no event can leave the queue while it
  // overflows.
  server.Stop();
  AnalyticsClient client(config);
  client.SetEnabled(true);
  for (int i = 0; i < 12; ++i) client.LogEvent("e", {{"n", std::to_string(i)}});
  // Twelve events into a queue of 5 push out the 7 oldest, numbers 0 to 6. All seven drops share
  // one warning.
  EXPECT_EQ(client.DroppedForSpace(), 7u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0 && !client.Sending(); }));
  std::string error;
  auto all = catalogue::EventStore::Open(server.Database(), error)->All();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.front()["params"]["n"], "7");  // the newest five survived
  EXPECT_EQ(all.back()["params"]["n"], "11");
  // Dropped events are kept in the history too, and the first record is one of them.
  EXPECT_EQ(client.History()[0].fate, AnalyticsClient::Fate::Dropped);
}

TEST_F(AnalyticsClientTest, ABatchTheCollectorRefusesIsDroppedNotRetriedForever) {
  AnalyticsClient client(Config());
  client.SetEnabled(true);
  client.LogEvent("not a valid name!");
  // The queue empties although the event was not accepted: a refusal is final, unlike an
  // unreachable server, where events stay pending. If it were retried, this wait would run out.
  ASSERT_TRUE(PollUntil(client, [&] { return client.Pending() == 0 && !client.Sending(); }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused a batch"));
  EXPECT_EQ(client.History()[0].fate, AnalyticsClient::Fate::Dropped);
}

}  // namespace
