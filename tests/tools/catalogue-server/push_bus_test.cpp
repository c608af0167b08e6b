// Pushes across nodes on a NATS bus: a push taken by one node reaches the streams of
// every node once; a node that loses the bus goes on answering, says it is not ready,
// counts what it could not hand on, and carries pushes again once the bus is back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "tests/tools/catalogue-server/nats_server.h"
#include "tests/tools/catalogue-server/raw_client.h"
#include "tests/tools/catalogue-server/static_host.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tests/tools/catalogue-server/server_test_helpers.h"
#include "tools/catalogue-server/push_bus_address.h"
#include "tools/catalogue-server/server_config.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

// Written out by hand for RawClient; the empty line at the end closes the request headers.
const std::string kStreamRequest = "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";

// Resumes one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& fragment) {
  size_t count = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}

// Gives -1 when no answer came, which equals no HTTP status, so polling for 200 or 503 simply goes
// on.
int Status(ServerFixture& node, const std::string& path) {
  auto result = node.Client()->Get(path);
  return result ? result->status : -1;
}

std::string Body(ServerFixture& node, const std::string& path) {
  auto result = node.Client()->Get(path);
  return result ? result->body : std::string();
}

// Checks the address rule at each place that applies it: the check itself, the option parser, a
// direct Start and the real program. Ports 1 and 4222 pass, while 0 and 65536 fall just outside
// the range.
TEST(PushBusTest, OnlyNatsAddressesWithHostAndPortAreTaken) {
  for (const char* good : {"nats://127.0.0.1:4222", "nats://bus.internal:1", "nats://[::1]:4222"})
    EXPECT_TRUE(catalogue::PushBusAddress::Check(good)) << good;
  for (const char* bad : {"", "127.0.0.1:4222", "nats://127.0.0.1", "nats://:4222", "nats://h:0", "nats://h:65536",
                          "nats://h:42x", "nats://user:pw@h:4222", "nats://h:4222/x", "tls://h:4222", "nats://h h:1"})
    EXPECT_FALSE(catalogue::PushBusAddress::Check(bad)) << bad;

  catalogue::ServerConfig config;
  std::string error;
  EXPECT_FALSE(config.Parse({"--push-bus", "nats://127.0.0.1"}, error));
  EXPECT_EQ(error, "bad value for push-bus");

  ServerFixture node;
  auto options = node.Defaults();
  // Setting the option directly goes around the parser, so this shows that Start checks the
  // address for itself.
  options.pushBus = "redis://127.0.0.1:6379";
  catalogue::CatalogueServer direct;
  EXPECT_FALSE(direct.Start(options, error));
  EXPECT_EQ(error, "the push bus address is not nats://HOST:PORT");

  std::string command = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server --catalogue " +
                        node.CatalogueFolder() + " --plain-http --push-bus nats://bus 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char line[512] = {};
  ASSERT_TRUE(fgets(line, sizeof line, pipe));
  EXPECT_EQ(std::string(line), "numbrush-catalogue-server: bad value for push-bus\n");
  // Reads to the end of the output, so the program is not cut off by a closed pipe and pclose
  // gives its own exit status.
  while (fgets(line, sizeof line, pipe)) {
  }
  EXPECT_NE(pclose(pipe), 0);
}

// Two nodes joined by one bus, both ready before a test body runs. Without nats-server, SetUp
// skips the test.
class PushBusNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NatsServer::Program().empty()) GTEST_SKIP() << "nats-server is not installed (scripts/setup.sh installs it)";
    std::string error;
    // The bus comes first because its port, and so the address handed to the nodes, is settled
    // only in Start.
    ASSERT_TRUE(bus.Start(error)) << error;
    for (ServerFixture* node : {&a, &b}) {
      auto options = node->Defaults();
      options.pushBus = bus.Address();
      ASSERT_TRUE(node->Start(options));
    }
    ASSERT_TRUE(WaitFor([&] { return Status(a, "/readyz") == 200 && Status(b, "/readyz") == 200; }, 5));
  }

  // A stream on a node, past its token event.
  std::unique_ptr<RawClient> Stream(ServerFixture& node) {
    auto stream = std::make_unique<RawClient>(node.Port(), node.CaFile());
    // EXPECT is used here since the ASSERT macros return without a value and cannot stand in a
    // function that returns the stream.
    EXPECT_TRUE(stream->Connected());
    EXPECT_TRUE(stream->Send(kStreamRequest));
    EXPECT_NE(stream->ReadUntil("event: token", 5).find("event: token"), std::string::npos);
    return stream;
  }

  // Pushes from node a until the stream on node b has it: the other node's subscription
  // may reach the bus a moment after both say they are ready.
  bool PushUntilB(const std::string& data, RawClient& onB) {
    // Up to 20 pushes with a wait of 0.25 seconds each give about five seconds. Several copies of
    // data may reach the streams, so a test that counts deliveries must use another text for that.
    for (int attempt = 0; attempt < 20; ++attempt) {
      a.Get().Push(data);
      if (onB.ReadUntil(data, 0.25).find(data) != std::string::npos) return true;
    }
    return false;
  }

  // Members are destroyed in reverse order, so both nodes go down before the bus does.
  NatsServer bus;
  ServerFixture a, b;
};

// Warms up the path from one node to the other, then sends a single push the opposite way and
// counts its copies on all three streams.
TEST_F(PushBusNodesTest, APushTakenByOneNodeReachesTheStreamsOfBothOnce) {
  EXPECT_NE(Body(a, "/readyz").find("\"push\":true"), std::string::npos);
  auto onA = Stream(a);
  auto onB = Stream(b);
  auto onB2 = Stream(b);
  // Waits until the nodes count the streams as subscribers, since a push sent earlier could miss
  // one of them.
  ASSERT_TRUE(WaitFor([&] { return a.Get().Subscribers() == 1 && b.Get().Subscribers() == 2; }, 5));
  ASSERT_TRUE(PushUntilB(R"({"warm":"up"})", *onB));

  // Through the admin path of node b this time: every stream gets it exactly once.
  auto client = b.Client();
  auto result = client->Post("/admin/push", {{"Authorization", std::string("Bearer ") + ServerFixture::kAdminKey}},
                             R"({"title":"across"})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // The answer counts the two streams on the node that took the push, not the third one, which is
  // reached over the bus.
  EXPECT_NE(result->body.find("\"delivered\":2"), std::string::npos) << result->body;  // b's own streams
  for (RawClient* stream : {onA.get(), onB.get(), onB2.get()}) {
    stream->ReadUntil(R"({"title":"across"})", 5);
    // The text asked for does not come, so this call listens for its full 0.3 seconds.
    std::string text = stream->ReadUntil("never sent", 0.3);  // all read so far; a repeat would come within this
    EXPECT_EQ(Occurrences(text, R"({"title":"across"})"), 1u) << text;
  }
}

// Takes the bus away and brings it back under running nodes. The push before the outage proves
// that the path worked, so the later failure can be put down to the lost bus.
TEST_F(PushBusNodesTest, ANodeThatLosesTheBusServesOnCountsAndCarriesPushesOnceItIsBack) {
  auto onB = Stream(b);
  ASSERT_TRUE(WaitFor([&] { return b.Get().Subscribers() == 1; }, 5));
  ASSERT_TRUE(PushUntilB(R"({"before":"outage"})", *onB));

  bus.Stop();
  // Polls because a node needs a moment to notice the lost connection before its readiness
  // changes.
  ASSERT_TRUE(WaitFor([&] { return Status(a, "/readyz") == 503; }, 5));
  EXPECT_NE(Body(a, "/readyz").find("\"push\":false"), std::string::npos);
  EXPECT_EQ(Status(a, "/catalogue/api.php?latest"), 200);
  EXPECT_EQ(Status(b, "/healthz"), 200);
  a.Get().Push(R"({"during":"outage"})");
  // The line end in the expected text pins the whole number: a count of 10 would not match. It
  // also shows that the pushes before the outage were not counted as undelivered.
  EXPECT_NE(Body(a, "/metrics").find("catalogue_pushes_undelivered_total 1\n"), std::string::npos);

  std::string error;
  ASSERT_TRUE(bus.Start(error)) << error;  // the same port
  ASSERT_TRUE(WaitFor([&] { return Status(a, "/readyz") == 200 && Status(b, "/readyz") == 200; }, 10));
  // The nodes were not restarted, so this arrives only if they found the bus again by themselves.
  ASSERT_TRUE(PushUntilB(R"({"after":"outage"})", *onB));
  // The push made during the outage is counted but not kept, so it must not turn up on the other
  // node after the return.
  EXPECT_EQ(onB->ReadUntil("never sent", 0.2).find(R"({"during":"outage"})"), std::string::npos);
}

// Covers the reverse order of starting: the first node runs with nothing listening at its bus
// address, and the bus and a second node follow.
TEST(PushBusStartTest, ANodeStartedBeforeItsBusServesAtOnceAndJoinsTheBusWhenItComes) {
  if (NatsServer::Program().empty()) GTEST_SKIP() << "nats-server is not installed (scripts/setup.sh installs it)";
  // The port is chosen before the bus exists, because the node needs the address now and the bus
  // must later come up on exactly that port.
  int port = StaticHost::FreePort();
  ServerFixture early, other;
  auto options = early.Defaults();
  options.pushBus = "nats://127.0.0.1:" + std::to_string(port);
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(early.Start(options));
  // The limit shows that Start does not wait for the bus; the node answers requests at once but
  // reports 503 for readiness.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(Status(early, "/catalogue/api.php?latest"), 200);
  EXPECT_EQ(Status(early, "/readyz"), 503);

  NatsServer bus;
  std::string error;
  ASSERT_TRUE(bus.Start(error, port)) << error;
  auto otherOptions = other.Defaults();
  otherOptions.pushBus = bus.Address();
  ASSERT_TRUE(other.Start(otherOptions));
  ASSERT_TRUE(WaitFor([&] { return Status(early, "/readyz") == 200 && Status(other, "/readyz") == 200; }, 10));
  RawClient stream(other.Port(), other.CaFile());
  ASSERT_TRUE(stream.Send(kStreamRequest));
  ASSERT_NE(stream.ReadUntil("event: token", 5).find("event: token"), std::string::npos);
  bool arrived = false;
  // Repeats the push, as the subscription of the other node may become active slightly after both
  // report ready. The loop ends at the first arrival or after 20 tries.
  for (int attempt = 0; attempt < 20 && !arrived; ++attempt) {
    early.Get().Push(R"({"late":"bus"})");
    arrived = stream.ReadUntil(R"({"late":"bus"})", 0.25).find(R"({"late":"bus"})") != std::string::npos;
  }
  EXPECT_TRUE(arrived);
}

}  // namespace
}  // namespace servertest
