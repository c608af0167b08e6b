/*
 * Tests the endpoint that collects batches of events, by posting JSON to a server started anew for
 * each test and then reading what it stored. The checks look at both sides: the HTTP status the
 * sender sees, and the rows in the server's database, which the tests open directly while the
 * server is still running. The summary test goes through the same database from a separate
 * process. The comparison of keys is tested on its own, without a server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/services_server.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/secret_compare.h"

namespace {

using servicestest::ServicesServer;

class CollectEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start()); }

  httplib::Client Client() {
    httplib::Client client(server.Origin());
    client.set_ca_cert_path(ServicesServer::CaFile().c_str());
    // The certificate is verified against the test authority's file, so a request fails if the
    // server presents one that does not chain to it.
    client.enable_server_certificate_verification(true);
    return client;
  }
  int Post(const std::string& body) {
    httplib::Client client = Client();
    auto result = client.Post("/mp/collect", body, "application/json");
    // Without any response the result is -1, which no expected status equals, so a failed
    // connection cannot pass for a refusal.
    return result ? result->status : -1;
  }
  nlohmann::json Stored() {
    std::string error;
    // The database is opened again on each call, so the rows are those the server has written and
    // not a cached view.
    return catalogue::EventStore::Open(server.Database(), error)->All();
  }

  ServicesServer server;
};

TEST_F(CollectEndpointTest, ABatchIsStoredOnceHoweverOftenItIsSent) {
  const std::string batch = R"({"client_id":"c1","events":[
      {"name":"level_start","params":{"event_id":"r-1","level_name":"a.svg"}},
      {"name":"LoadFinishedImages","params":{"event_id":"r-2"}}]})";
  EXPECT_EQ(Post(batch), 204);
  // The repeat gets the same 204 as the first batch, so a sender that missed the first answer can
  // send again. The event ids r-1 and r-2 are what keeps the count at two.
  EXPECT_EQ(Post(batch), 204);
  nlohmann::json all = Stored();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["name"], "level_start");
  EXPECT_EQ(all[0]["params"], (nlohmann::json{{"level_name", "a.svg"}}));  // the id is kept apart
  EXPECT_EQ(all[0]["event_id"], "r-1");
  // The second event had no parameter but its id; with that taken out, an empty object remains and
  // not null.
  EXPECT_EQ(all[1]["params"], nlohmann::json::object());
}

TEST_F(CollectEndpointTest, BatchesThatAreNotInTheProtocolsShapeAreRefusedWhole) {
  std::string tooMany = R"({"client_id":"c","events":[)";
  // The loop makes 26 events that are each well formed and have different ids, so only their
  // number can be the reason for the refusal.
  for (int i = 0; i < 26; ++i) tooMany += std::string(i ? "," : "") + R"({"name":"e","params":{"event_id":"t)" + std::to_string(i) + "\"}}";
  tooMany += "]}";
  // Each body breaks one rule. In the last one the first event is valid and the second is not;
  // with the empty store checked at the end, this shows that a batch is never stored in part.
  const char* cases[] = {
      "not json",
      "[]",
      R"({"events":[]})",
      R"({"client_id":"","events":[]})",
      R"({"client_id":"c","events":{}})",
      R"({"client_id":"c","events":[{"params":{"event_id":"1"}}]})",
      R"({"client_id":"c","events":[{"name":"1abc","params":{"event_id":"1"}}]})",
      R"({"client_id":"c","events":[{"name":"drop table","params":{"event_id":"1"}}]})",
      R"({"client_id":"c","events":[{"name":"ok","params":{}}]})",
      R"({"client_id":"c","events":[{"name":"ok","params":{"event_id":"1","x":{"nested":1}}}]})",
      R"({"client_id":"c","events":[{"name":"ok","params":{"event_id":"1"}},{"name":"bad name"}]})",
  };
  for (const char* body : cases) EXPECT_EQ(Post(body), 400) << body;
  EXPECT_EQ(Post(tooMany), 400);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(CollectEndpointTest, TheHandshakeAnswersAvailable) {
  httplib::Client client = Client();
  auto result = client.Get("/mp/collect");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(nlohmann::json::parse(result->body)["status"], "Available");
}

TEST_F(CollectEndpointTest, TheEventsSummaryCountsByName) {
  // The two batches hold 3 + 1 = 4 events from two clients, and share occurs 2 + 1 = 3 times
  // across them, so the summary has to count over clients.
  Post(R"({"client_id":"c1","events":[{"name":"share","params":{"event_id":"1"}},
          {"name":"share","params":{"event_id":"2"}},{"name":"level_end","params":{"event_id":"3"}}]})");
  Post(R"({"client_id":"c2","events":[{"name":"share","params":{"event_id":"4"}}]})");
  std::string command = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server --events " + server.Database();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // pclose waits for the program to end and returns its status; 0 means that it exited normally
  // with code 0.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(out.find("events 4\nclients 2\n"), std::string::npos) << out;
  // The names are padded so that the counts line up, and the spaces are part of the text searched
  // for: a change of the column width breaks these two checks.
  EXPECT_NE(out.find("share                    3"), std::string::npos) << out;
  EXPECT_NE(out.find("level_end                1"), std::string::npos) << out;
}

TEST(SecretCompare, OnlyTheExactKeyMatches) {
  EXPECT_TRUE(catalogue::SecretCompare::Equal("key-1", "key-1"));
  EXPECT_FALSE(catalogue::SecretCompare::Equal("key-2", "key-1"));
  // A key that merely begins with the right one does not match, so the lengths have to agree as
  // well.
  EXPECT_FALSE(catalogue::SecretCompare::Equal("key-1x", "key-1"));
  EXPECT_FALSE(catalogue::SecretCompare::Equal("", ""));
}

}  // namespace
