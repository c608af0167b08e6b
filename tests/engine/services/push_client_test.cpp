/*
 * Connects the push client to a local streaming server and checks tokens, messages, reconnection
 * and refusal. The client's callbacks append to the fixture's vectors, and PollUntil keeps calling
 * Poll until the expected state shows up in those vectors, the client's connection count or the
 * captured log. Tests must wait for the token or the connection before they push, because a
 * message sent with no subscriber reaches nobody.
 */
#include "engine/services/push_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "tests/support/services_server.h"

namespace {

using engine::PushClient;
using servicestest::ServicesServer;

class PushClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Clear();
    engine::Settings::Set("net.caFile", ServicesServer::CaFile());
    ASSERT_TRUE(server.Start(0.2));
  }
  void TearDown() override { engine::Settings::Clear(); }

  // Returns a client that is set up but not started, so each test can change settings first. The
  // callbacks capture this, so the client must not outlive the fixture; the tests hold it in a
  // local variable.
  std::unique_ptr<PushClient> Client() {
    PushClient::Config config;
    config.streamUrl = server.Origin() + "/push/stream";
    config.retrySeconds = 0.05;
    config.maxRetrySeconds = 0.4;
    config.idleSeconds = 3;
    auto client = std::make_unique<PushClient>(config);
    client->onToken = [this](const std::string& token) { tokens.push_back(token); };
    client->onMessage = [this](const PushClient::Data& data) { messages.push_back(data); };
    return client;
  }

  bool PollUntil(PushClient& client, const std::function<bool()>& condition, double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // The callbacks fill plain vectors without a lock, so the tests depend on them running on
      // this thread.
      client.Poll();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  ServicesServer server;
  engine::LogCapture log;
  std::vector<std::string> tokens;
  std::vector<PushClient::Data> messages;
};

TEST_F(PushClientTest, TheFirstEventIsATokenThenMessagesArriveAsData) {
  auto client = Client();
  client->Start();
  ASSERT_TRUE(PollUntil(*client, [&] { return !tokens.empty(); }));
  EXPECT_EQ(tokens[0].size(), 64u);
  // The result 1 matches the single open stream.
  EXPECT_EQ(server.Get().Push(R"({"Daily":"1","note":"x"})"), 1);
  ASSERT_TRUE(PollUntil(*client, [&] { return !messages.empty(); }));
  EXPECT_EQ(messages[0], (PushClient::Data{{"Daily", "1"}, {"note", "x"}}));
  client->Stop();
  // The token must not show up in any log line. This is checked after Stop, so lines written while
  // closing count as well.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(tokens[0]), std::string::npos) << line.text;
}

// The server goes away and comes back: the stream reconnects by itself, gets a new token
// and receives messages again.
TEST_F(PushClientTest, TheStreamReconnectsAfterTheServerComesBack) {
  auto client = Client();
  client->Start();
  ASSERT_TRUE(PollUntil(*client, [&] { return client->Connections() == 1; }));
  server.Stop();
  // The client must have noticed the loss before the server returns, or the rest would not
  // exercise a reconnection.
  ASSERT_TRUE(PollUntil(*client, [&] { return log.Contains(engine::LogLevel::Warning, "Push stream lost"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few failed attempts
  ASSERT_TRUE(server.Start(0.2));
  // The client's count alone is not enough: the server must also list the subscriber, or the push
  // below could go out before anyone is listening.
  ASSERT_TRUE(PollUntil(*client, [&] { return client->Connections() == 2 && server.Get().Subscribers() == 1; }));
  // One token per connection, and the new one replaces the old rather than repeating it.
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_NE(tokens[0], tokens[1]);
  server.Get().Push(R"({"Daily":"1"})");
  ASSERT_TRUE(PollUntil(*client, [&] { return messages.size() == 1; }));
  EXPECT_TRUE(log.Contains("Push stream connected again"));
}

TEST_F(PushClientTest, AStreamFromAnUnknownAuthorityIsRefused) {
  // Replaces the CA file that SetUp chose, before the client is built and started.
  engine::Settings::Set("net.caFile", "");
  auto client = Client();
  client->Start();
  ASSERT_TRUE(PollUntil(*client, [&] { return log.Contains(engine::LogLevel::Warning, "Push stream lost"); }));
  // A failed attempt does not count as a connection, and no token is delivered from it.
  EXPECT_EQ(client->Connections(), 0);
  EXPECT_TRUE(tokens.empty());
}

TEST_F(PushClientTest, DataThatIsNotAnObjectIsIgnored) {
  auto client = Client();
  client->Start();
  ASSERT_TRUE(PollUntil(*client, [&] { return !tokens.empty(); }));
  // The array is sent first. If it were passed on, it would be messages[0]; finding "Other" there
  // instead shows that the array was skipped and the stream stayed open for the next message.
  server.Get().Push("[1,2]");
  server.Get().Push(R"({"Other":"1"})");
  ASSERT_TRUE(PollUntil(*client, [&] { return messages.size() == 1; }));
  EXPECT_EQ(messages[0].count("Other"), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not a JSON object"));
}

}  // namespace
