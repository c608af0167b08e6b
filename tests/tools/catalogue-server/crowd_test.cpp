// The server under many clients and bad ones: open push streams must not stop the
// catalogue, a client over a limit is told so while the others are served, and
// nothing a client sends reaches the log raw.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/catalogue-server/raw_client.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tools/catalogue-server/push_hub.h"
#include "tools/catalogue-server/server_metrics.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

const std::string kStreamRequest = "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";

bool WaitFor(const std::function<bool()>& condition, double seconds = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class CrowdTest : public ::testing::Test {
 protected:
  std::unique_ptr<RawClient> OpenStream() {
    auto client = std::make_unique<RawClient>(server.Port(), server.CaFile());
    EXPECT_TRUE(client->Connected());
    client->Send(kStreamRequest);
    std::string head = client->ReadUntil("event: token\ndata: ", 5);
    EXPECT_NE(head.find("event: token\ndata: "), std::string::npos) << head;
    return client;
  }
  int Status(const std::string& path) {
    auto result = server.Client()->Get(path);
    return result ? result->status : -1;
  }

  ServerFixture server;
};

// Twenty players, each holding a stream, on a server of two threads: the catalogue
// still answers, and a push reaches all of them.
TEST_F(CrowdTest, OpenStreamsDoNotStopTheCatalogue) {
  auto options = server.Defaults();
  options.threads = 2;
  ASSERT_TRUE(server.Start(options));
  std::vector<std::unique_ptr<RawClient>> streams;
  for (int i = 0; i < 20; ++i) streams.push_back(OpenStream());
  ASSERT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 20; }));

  auto client = server.Client();
  client->set_read_timeout(3);
  for (const char* query : {"latest", "cat_list", "cat_id=1"}) {
    auto result = client->Get(std::string("/catalogue/api.php?") + query);
    ASSERT_TRUE(result) << query << " was not answered with 20 streams open";
    EXPECT_EQ(result->status, 200) << query;
  }
  EXPECT_EQ(server.Get().Push(R"({"Daily":"1"})"), 20);
  for (auto& stream : streams)
    EXPECT_NE(stream->ReadUntil("data: {\"Daily\":\"1\"}\n\n", 5).find("data: {\"Daily\":\"1\"}"), std::string::npos);
}

// A client that goes away frees its stream at once, not at the next heartbeat.
TEST_F(CrowdTest, AStreamWhoseClientLeftIsFreedAtOnce) {
  auto options = server.Defaults();
  options.keepAliveSeconds = 60;
  ASSERT_TRUE(server.Start(options));
  auto stream = OpenStream();
  auto other = OpenStream();
  ASSERT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 2; }));
  stream->Close();
  EXPECT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 1; }, 1));
  EXPECT_TRUE(WaitFor([&] { return server.Get().Metrics().streams.load() == 1; }, 1));
}

// A subscriber that never reads may not make the server hold every message for it.
TEST(PushHubTest, ASubscriberThatFallsBehindIsDroppedAndItsQueueLetGo) {
  catalogue::PushHub hub({/*maxMessages=*/64, /*maxBytes=*/256 * 1024});
  auto stuck = hub.Subscribe();
  auto reader = hub.Subscribe();
  const std::string message = "{\"text\":\"" + std::string(3900, 'x') + "\"}";
  size_t largest = 0;
  for (int i = 0; i < 20000; ++i) {
    hub.Broadcast(message);
    largest = std::max(largest, stuck->QueuedBytes());
    reader->TakeAll();
  }
  EXPECT_LE(largest, 256u * 1024);
  EXPECT_TRUE(stuck->Closed());
  EXPECT_TRUE(stuck->Overflowed());
  EXPECT_EQ(stuck->QueuedBytes(), 0u);
  EXPECT_FALSE(reader->Closed());
  EXPECT_EQ(hub.Count(), 1);
  EXPECT_EQ(hub.Dropped(), 1);
}

// The same through the server: streams whose clients never read are dropped with one
// line, and a reading client keeps its stream.
TEST_F(CrowdTest, StreamsThatNeverReadAreDroppedWhileAReaderStays) {
  auto options = server.Defaults();
  options.streamQueueMessages = 16;
  options.streamQueueBytes = 64 * 1024;
  ASSERT_TRUE(server.Start(options));
  std::vector<std::unique_ptr<RawClient>> stuck;
  for (int i = 0; i < 10; ++i) stuck.push_back(OpenStream());
  ASSERT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 10; }));
  const std::string data = "{\"text\":\"" + std::string(3900, 'x') + "\"}";
  // The kernel takes up to some megabytes per connection before a write waits, so
  // enough is sent to fill that on every stream (bounded in count and time).
  auto deadline = std::chrono::steady_clock::now() + 20s;
  for (int i = 0; i < 60000 && server.Get().Subscribers() > 0 && std::chrono::steady_clock::now() < deadline; ++i)
    server.Get().Push(data);
  EXPECT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return server.Get().Metrics().streams.load() == 0; }));
  EXPECT_EQ(server.Get().Metrics().subscribersDropped.load(), 10);
  int lines = 0;
  for (const std::string& line : server.ProblemLines()) lines += line.find("fell behind") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line per cause, however many streams";

  auto reader = OpenStream();
  ASSERT_TRUE(WaitFor([&] { return server.Get().Subscribers() == 1; }));
  EXPECT_EQ(server.Get().Push(R"({"Daily":"2"})"), 1);
  EXPECT_NE(reader->ReadUntil("{\"Daily\":\"2\"}", 5).find("{\"Daily\":\"2\"}"), std::string::npos);
}

// Limits: the client over one gets a status that says when to come back, and the
// clients already served go on.
TEST_F(CrowdTest, ClientsOverALimitAreToldToComeBackWhileOthersAreServed) {
  auto options = server.Defaults();
  options.maxStreams = 2;
  options.maxConnections = 6;
  options.collectPerSecond = 0.01;
  options.collectBurst = 3;
  ASSERT_TRUE(server.Start(options));
  auto kept = server.Client();  // one kept-alive connection, made before the crowd
  ASSERT_EQ(kept->Get("/healthz")->status, 200);

  auto first = OpenStream();
  auto second = OpenStream();
  {
    RawClient third(server.Port(), server.CaFile());
    third.Send(kStreamRequest);
    std::string answer = third.ReadUntil("\r\n\r\n", 5);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;
  }
  ASSERT_EQ(kept->Get("/catalogue/api.php?latest")->status, 200);

  const std::string batch = R"({"client_id":"c","events":[{"name":"e","params":{"event_id":"x"}}]})";
  std::vector<int> statuses;
  std::string retryAfter;
  for (int i = 0; i < 5; ++i) {
    auto result = kept->Post("/mp/collect", batch, "application/json");
    statuses.push_back(result ? result->status : -1);
    if (result && result->status == 429) retryAfter = result->get_header_value("Retry-After");
  }
  EXPECT_EQ(statuses, (std::vector<int>{204, 204, 204, 429, 429}));
  EXPECT_GE(std::atoi(retryAfter.c_str()), 1);
  EXPECT_EQ(kept->Get("/catalogue/api.php?cat_list")->status, 200);

  // Connections: the kept one, two streams, and three idle ones fill the limit.
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawClient>(server.Port(), server.CaFile()));
  ASSERT_TRUE(WaitFor([&] { return server.Get().Metrics().connections.load() >= 6; }));
  RawClient over(server.Port(), server.CaFile());
  over.Send("GET /catalogue/api.php?latest HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  std::string answer = over.ReadUntil("\r\n\r\n", 5);
  EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
  EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;
  EXPECT_EQ(kept->Get("/catalogue/api.php?latest")->status, 200);
  EXPECT_GE(server.Get().Metrics().refusedOverLimit.load(), 4);
}

// Bad input: each case is refused or dropped, the server answers the next client, and
// the log has one line per malformed request with every byte escaped.
TEST_F(CrowdTest, BadRequestsAreRefusedAndLoggedAsOneEscapedLineEach) {
  auto options = server.Defaults();
  options.requestSeconds = 0.5;
  options.maxHeaderBytes = 8 * 1024;
  ASSERT_TRUE(server.Start(options));
  struct Case {
    const char* name;
    std::string bytes;
    const char* answer;  // the status line's start; empty: dropped without an answer
    bool logged;         // whether it has an access-log line of its own
    bool closes = true;  // a well-formed request with an answer keeps its connection
  };
  std::vector<Case> cases = {
      {"escape sequence in the path", "GET /catalogue/\x1b[31mred HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 40", true},
      {"bytes past ASCII in the path", "GET /catalogue/files/svg/\xff\xfe.svg HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 404",
       true, false},
      {"bare line feed forging a line", "GET /x\n{\"status\":200} HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 400", true},
      {"headers of a malformed request", "NOT HTTP AT ALL\r\nA: 1\r\nB: 2\r\nC: 3\r\n\r\n", "HTTP/1.1 400", true},
      // The answer may be lost to the reset that closing on unread bytes causes.
      {"a megabyte of headers", "GET / HTTP/1.1\r\nX: " + std::string(1 << 20, 'a') + "\r\n\r\n", "", true},
      {"a gigabyte body announced",
       "POST /mp/collect HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n{",
       "HTTP/1.1 413", true},
      {"a request that never ends", "GET /catalogue/api.php?latest HTTP/1.1\r\nHost: h\r\nX-Slow: ", "", false},
  };
  for (const Case& c : cases) {
    size_t before = server.AccessLines().size();
    RawClient client(server.Port(), server.CaFile());
    ASSERT_TRUE(client.Connected()) << c.name;
    client.Send(c.bytes);
    std::string answer = client.ReadUntil("\r\n\r\n", 3);
    if (*c.answer) {
      EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << c.name << ": " << answer.substr(0, 80);
    } else if (!answer.empty()) {
      EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << c.name;
    }
    if (c.closes) {
      EXPECT_TRUE(client.ClosedWithin(3)) << c.name;
    }
    EXPECT_EQ(Status("/catalogue/api.php?latest"), 200) << "after " << c.name;
    std::vector<std::string> lines = server.AccessLines();
    // The case's own line (if any), then the query's.
    EXPECT_EQ(lines.size() - before, c.logged ? 2u : 1u) << c.name;
    for (size_t i = before; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      for (char byte : line) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20) << c.name << ": " << line;
      nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
      ASSERT_TRUE(parsed.is_object()) << c.name << ": " << line;
      for (const char* field : {"time", "client", "method", "path", "status", "bytes", "ms"})
        EXPECT_TRUE(parsed.contains(field)) << c.name << " lacks " << field;
    }
  }
  for (const std::string& line : server.ProblemLines())
    for (char byte : line) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20) << line;
}

// Connections that hold a place and send nothing (no TLS handshake, no request, no
// next request) are dropped when their time is up, and the rest are served meanwhile.
TEST_F(CrowdTest, SilentConnectionsAreDroppedInTime) {
  auto options = server.Defaults();
  options.handshakeSeconds = 0.3;
  options.requestSeconds = 0.3;
  options.idleSeconds = 0.3;
  ASSERT_TRUE(server.Start(options));
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RawClient>()> open;
  };
  std::vector<Case> cases = {
      {"a connect that never starts TLS", [&] { return std::make_unique<RawClient>(server.Port(), ""); }},
      {"a handshake and no request", [&] { return std::make_unique<RawClient>(server.Port(), server.CaFile()); }},
      {"a kept-alive connection with no next request", [&] {
         auto client = std::make_unique<RawClient>(server.Port(), server.CaFile());
         client->Send("GET /healthz HTTP/1.1\r\nHost: h\r\n\r\n");
         client->ReadUntil("{\"status\":\"ok\"}", 3);
         return client;
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 50; ++i) silent.push_back(c.open());
    EXPECT_EQ(Status("/catalogue/api.php?latest"), 200) << c.name;
    for (auto& client : silent) EXPECT_TRUE(client->ClosedWithin(3)) << c.name;
    EXPECT_TRUE(WaitFor([&] { return server.Get().Metrics().connections.load() <= 1; }, 3)) << c.name;
  }
  int lines = 0;
  for (const std::string& line : server.ProblemLines()) lines += line.find("TLS handshake not finished") != std::string::npos;
  EXPECT_EQ(lines, 1) << "fifty silent connects, one line";
}

// A client that asks before sending its body (curl does for big posts) is told to go
// on at once instead of waiting out its own time-out.
TEST_F(CrowdTest, APostThatExpectsContinueIsToldToGoOn) {
  ASSERT_TRUE(server.Start(server.Defaults()));
  const std::string batch = R"({"client_id":"c","events":[{"name":"e","params":{"event_id":"x"}}]})";
  RawClient client(server.Port(), server.CaFile());
  client.Send("POST /mp/collect HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nExpect: 100-continue\r\n"
              "Content-Length: " + std::to_string(batch.size()) + "\r\n\r\n");
  std::string interim = client.ReadUntil("\r\n\r\n", 0.5);
  EXPECT_EQ(interim.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << interim;
  client.Send(batch);
  EXPECT_NE(client.ReadUntil("HTTP/1.1 204", 3).find("HTTP/1.1 204"), std::string::npos);
}

// A loop of wrong admin keys: refused, slowed, a few problem lines, and never the key.
TEST_F(CrowdTest, ALoopOfWrongAdminKeysIsSlowedAndNeverLogged) {
  auto options = server.Defaults();
  options.adminPerSecond = 0.01;
  options.adminBurst = 5;
  ASSERT_TRUE(server.Start(options));
  auto client = server.Client();
  std::vector<int> statuses;
  for (int i = 0; i < 40; ++i) {
    httplib::Headers headers{{"Authorization", "Bearer guess-" + std::to_string(i) + "-secretish"}};
    auto result = client->Post("/admin/push", headers, R"({"Daily":"1"})", "application/json");
    statuses.push_back(result ? result->status : -1);
  }
  EXPECT_EQ(std::count(statuses.begin(), statuses.begin() + 5, 401), 5);
  EXPECT_EQ(std::count(statuses.begin() + 5, statuses.end(), 429), 35);
  EXPECT_EQ(Status("/catalogue/api.php?latest"), 200);
  std::vector<std::string> problems = server.ProblemLines();
  EXPECT_LE(problems.size(), 3u);
  for (const std::string& line : problems) EXPECT_EQ(line.find("guess-"), std::string::npos) << line;
  for (const std::string& line : server.AccessLines()) EXPECT_EQ(line.find("guess-"), std::string::npos) << line;
}

}  // namespace
}  // namespace servertest
