// Events in PostgreSQL: the address checked and never logged with its password, a batch
// sent twice stored once, the schema created or upgraded at start, old events deleted
// past the retention, and an outage of the database under load costing no event the
// collector acknowledged (a full queue answers 503 instead). Each suite runs a
// PostgreSQL server of its own and gives every test a database of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/catalogue-server/postgres_server.h"
#include "tests/tools/catalogue-server/server_fixture.h"
#include "tests/tools/catalogue-server/server_test_helpers.h"
#include "tools/catalogue-server/event_store.h"
#include "tools/catalogue-server/events_address.h"
#include "tools/catalogue-server/postgres_event_store.h"
#include "tools/catalogue-server/server_config.h"

// libpqxx 6.4 keeps one result of libpq's (a few hundred bytes) when the server ends a
// connection in the middle of a statement, as the outage test makes it do; the library's
// own, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }

namespace servertest {
namespace {

using namespace std::chrono_literals;

// A batch of count events of one installation, ids first..first+count-1.
std::string Batch(const std::string& client, int first, int count) {
  nlohmann::json events = nlohmann::json::array();
  for (int i = first; i < first + count; ++i)
    events.push_back({{"name", i % 2 ? "level_start" : "level_end"},
                      {"params", {{"event_id", client + "-" + std::to_string(i)}, {"n", i}}}});
  return nlohmann::json{{"client_id", client}, {"events", events}}.dump();
}

TEST(EventsAddressTest, PostgresUrisAreCheckedWholeAndLoggedWithoutTheirPassword) {
  for (const char* good : {"postgresql://db.internal/events", "postgres://u@127.0.0.1:5432/events",
                           "postgresql://u:p%40ss@[::1]:6432/ev_1?sslmode=verify-full&connect_timeout=3"})
    EXPECT_TRUE(catalogue::EventsAddress::Check(good)) << good;
  for (const char* bad : {"postgresql://", "postgresql://host", "postgresql://host/", "postgresql://h:0/e",
                          "postgresql://h:99999/e", "postgresql://h:5x/e", "postgresql://h h/e", "postgresql://h/e;drop",
                          "postgresql://u:p@/e", "postgresql://h/e?sslmode", "postgresql://h/e?a=b c",
                          "mysql://h/e"})
    EXPECT_FALSE(catalogue::EventsAddress::Check(bad)) << bad;
  struct Case {
    const char* address;
    const char* masked;
  };
  for (const Case& c : {Case{"postgresql://u:secret@h:1/e", "postgresql://u:***@h:1/e"},
                        Case{"postgres://u:se/cr@t@h/e?x=y", "postgres://u:***@h/e?x=y"},
                        Case{"postgresql://u@h/e", "postgresql://u@h/e"}, Case{"/var/lib/events.db", "/var/lib/events.db"}})
    EXPECT_EQ(catalogue::EventsAddress::Masked(c.address), c.masked);

  catalogue::ServerConfig config;
  std::string error;
  EXPECT_FALSE(config.Parse({"--events-db", "postgresql://u:secret@h:70000/e"}, error));
  EXPECT_EQ(error, "bad value for events-db");
  ASSERT_TRUE(config.Parse({"--events-db", "events.db", "--events-retention-days", "30"}, error)) << error;
  EXPECT_EQ(config.options.eventsRetentionDays, 30);

  ServerFixture node;
  for (const char* option : {"--events-db 'postgresql://u:secret@h h/e'", "--push-bus nats://bus"}) {
    std::string output;
    EXPECT_EQ(RunProgram("--catalogue " + node.CatalogueFolder() + " --plain-http " + option, output), 2) << option;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.find("secret"), std::string::npos) << output;
  }
}

class EventsDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (PostgresServer::Programs().empty()) return;
    postgres = new PostgresServer;
    std::string error;
    if (!postgres->Start(error)) {
      startError = new std::string(error);
      delete postgres;
      postgres = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete postgres;
    postgres = nullptr;
  }

  void SetUp() override {
    if (PostgresServer::Programs().empty())
      GTEST_SKIP() << "PostgreSQL is not installed (/usr/lib/postgresql/15/bin; scripts/packages/cluster.txt)";
    ASSERT_TRUE(postgres) << (startError ? *startError : "");
    std::string error;
    if (!postgres->Running()) {
      ASSERT_TRUE(postgres->Start(error)) << error;
    }
    static int count = 0;
    database = "events_" + std::to_string(++count);
    std::string output;
    ASSERT_TRUE(postgres->Sql("postgres", "CREATE DATABASE " + database, output)) << output;
  }

  std::string Address() const { return postgres->Address(database); }
  std::string Query(const std::string& sql) {
    std::string output;
    EXPECT_TRUE(postgres->Sql(database, sql, output)) << output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // A node on this test's database, with the collector's rate out of the way.
  bool StartNode(ServerFixture& node, size_t queue = 100000) {
    auto options = node.Defaults();
    options.eventsDatabase = Address();
    options.eventsQueueEvents = queue;
    options.collectPerSecond = 1e6;
    options.collectBurst = 1e6;
    return node.Start(options);
  }
  int Post(ServerFixture& node, const std::string& body) {
    auto result = node.Client()->Post("/mp/collect", body, "application/json");
    return result ? result->status : -1;
  }

  static PostgresServer* postgres;
  static std::string* startError;
  std::string database;
};

PostgresServer* EventsDatabaseTest::postgres = nullptr;
std::string* EventsDatabaseTest::startError = nullptr;

TEST_F(EventsDatabaseTest, ABatchSentTwiceIsStoredOnceAndTheSummaryReadsEitherStore) {
  ServerFixture node;
  ASSERT_TRUE(StartNode(node));
  EXPECT_EQ(Post(node, Batch("c1", 0, 3)), 204);
  EXPECT_EQ(Post(node, Batch("c1", 0, 3)), 204);
  EXPECT_EQ(Post(node, Batch("c2", 0, 1)), 204);  // the same id from another installation is its own event
  ASSERT_TRUE(WaitFor([&] { return node.Get().Events()->Queued() == 0; }, 10));
  nlohmann::json all = node.Get().Events()->All();
  ASSERT_EQ(all.size(), 4u) << all.dump();
  EXPECT_EQ(all[0]["event_id"], "c1-0");
  EXPECT_EQ(all[0]["params"], (nlohmann::json{{"n", 0}}));
  EXPECT_EQ(Query("SELECT version FROM numbrush_schema WHERE component = 'events'"),
            std::to_string(catalogue::PostgresEventStore::kSchemaVersion));
  auto metrics = node.Client()->Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_NE(metrics->body.find("catalogue_events_stored_total 4"), std::string::npos);
  EXPECT_NE(metrics->body.find("catalogue_events_dropped_total 3"), std::string::npos);

  std::string output;
  EXPECT_EQ(RunProgram("--events " + Address(), output), 0) << output;
  EXPECT_EQ(output.substr(0, output.find("level_end")), "events 4\nclients 2\n");

  ServerFixture embedded;  // the SQLite file, summed the same way
  auto options = embedded.Defaults();
  ASSERT_TRUE(embedded.Start(options));
  EXPECT_EQ(Post(embedded, Batch("c1", 0, 3)), 204);
  output.clear();
  EXPECT_EQ(RunProgram("--events " + options.eventsDatabase, output), 0) << output;
  EXPECT_EQ(output.substr(0, output.find("level_end")), "events 3\nclients 1\n");
}

TEST_F(EventsDatabaseTest, AnOlderSchemaIsUpgradedKeepingItsEventsAndANewerOneIsRefused) {
  // Version 1: the events table without the index retention deletes by.
  Query("CREATE TABLE numbrush_schema (component text PRIMARY KEY, version integer NOT NULL);"
        "INSERT INTO numbrush_schema VALUES ('events', 1);"
        "CREATE TABLE events (seq bigserial PRIMARY KEY, client_id text NOT NULL, event_id text NOT NULL,"
        " name text NOT NULL, params text NOT NULL, received_at timestamptz NOT NULL DEFAULT now(),"
        " CONSTRAINT events_installation_event UNIQUE (client_id, event_id));"
        "INSERT INTO events (client_id, event_id, name, params) VALUES ('old', 'old-1', 'level_start', '{}')");
  std::string error;
  {
    auto store = catalogue::EventStore::Open(Address(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Append("old", {{"old-1", "level_start", nlohmann::json::object()},
                                    {"old-2", "level_end", nlohmann::json::object()}}),
              2);
  }  // written before the store goes
  EXPECT_EQ(Query("SELECT version FROM numbrush_schema"), "2");
  EXPECT_EQ(Query("SELECT count(*) FROM pg_indexes WHERE indexname = 'events_received_at'"), "1");
  EXPECT_EQ(Query("SELECT string_agg(event_id, ',' ORDER BY seq) FROM events"), "old-1,old-2");

  Query("UPDATE numbrush_schema SET version = 99");
  EXPECT_FALSE(catalogue::EventStore::Open(Address(), error));
  EXPECT_NE(error.find("has schema version 99, newer than this server's 2"), std::string::npos) << error;
}

TEST_F(EventsDatabaseTest, EventsPastTheRetentionAreDeleted) {
  std::string error;
  ASSERT_TRUE(catalogue::PostgresEventStore::Migrate(Address(), error)) << error;
  Query("INSERT INTO events (client_id, event_id, name, params, received_at) VALUES"
        " ('c', 'aged', 'level_start', '{}', now() - interval '40 days'),"
        " ('c', 'recent', 'level_start', '{}', now() - interval '20 days')");
  catalogue::EventStore::Settings settings;
  settings.retentionDays = 30;
  {
    auto store = catalogue::EventStore::Open(Address(), settings, error);
    ASSERT_TRUE(store) << error;
    store->Append("c", {{"new", "level_end", nlohmann::json::object()}});
  }
  EXPECT_EQ(Query("SELECT string_agg(event_id, ',' ORDER BY seq) FROM events"), "recent,new");
}

TEST_F(EventsDatabaseTest, AnOutageUnderLoadLosesNoAcknowledgedEventAndStoresNoneTwice) {
  ServerFixture node;
  ASSERT_TRUE(StartNode(node));
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c)
    clients.emplace_back([&, c] {
      std::string client = "client" + std::to_string(c);
      auto http = node.Client();
      for (int batch = 0; !done; ++batch) {
        // Every batch goes twice, as a client does when an answer is lost.
        std::string body = Batch(client, batch * 5, 5);
        for (int send = 0; send < 2; ++send) {
          auto result = http->Post("/mp/collect", body, "application/json");
          if (result && result->status == 204) {
            std::lock_guard lock(mutex);
            for (int i = 0; i < 5; ++i) acknowledged.insert(client + "-" + std::to_string(batch * 5 + i));
          }
        }
        std::this_thread::sleep_for(2ms);
      }
    });
  std::this_thread::sleep_for(300ms);
  postgres->Stop();
  std::this_thread::sleep_for(800ms);
  auto ready = node.Client()->Get("/readyz");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->status, 503) << ready->body;
  std::string error;
  ASSERT_TRUE(postgres->Start(error)) << error;
  std::this_thread::sleep_for(300ms);
  done = true;
  for (std::thread& client : clients) client.join();
  ASSERT_TRUE(WaitFor([&] { return node.Get().Events()->Queued() == 0; }, 15));

  std::set<std::string> stored;
  for (const nlohmann::json& event : node.Get().Events()->All()) {
    EXPECT_TRUE(stored.insert(event["event_id"].get<std::string>()).second) << event.dump();
  }
  EXPECT_GT(acknowledged.size(), 100u);
  for (const std::string& id : acknowledged) EXPECT_TRUE(stored.count(id)) << id << " was acknowledged and lost";
  EXPECT_TRUE(WaitFor([&] { auto r = node.Client()->Get("/readyz"); return r && r->status == 200; }, 10));
  bool saidAway = false;
  for (const std::string& line : node.ProblemLines()) saidAway |= line.find("is not reachable") != std::string::npos;
  EXPECT_TRUE(saidAway);
}

TEST_F(EventsDatabaseTest, AFullQueueAnswers503AndWhatItTookIsWrittenOnceTheDatabaseIsBack) {
  ServerFixture node;
  ASSERT_TRUE(StartNode(node, 50));
  postgres->Stop();
  EXPECT_EQ(Post(node, Batch("c", 0, 25)), 204);
  EXPECT_EQ(Post(node, Batch("c", 25, 25)), 204);
  auto refused = node.Client()->Post("/mp/collect", Batch("c", 50, 25), "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "5");
  std::string error;
  ASSERT_TRUE(postgres->Start(error)) << error;
  ASSERT_TRUE(WaitFor([&] { return node.Get().Events()->Queued() == 0; }, 15));
  EXPECT_EQ(Post(node, Batch("c", 50, 25)), 204);
  ASSERT_TRUE(WaitFor([&] { return node.Get().Events()->Queued() == 0; }, 15));
  EXPECT_EQ(Query("SELECT count(*), count(DISTINCT event_id) FROM events"), "75|75");
}

TEST_F(EventsDatabaseTest, APasswordInTheAddressIsNeverInALine) {
  // The cluster trusts loopback, so the password is carried and never checked.
  std::string address = "postgresql://numbrush:Pa55-w0rd@127.0.0.1:" + std::to_string(postgres->Port()) + "/" + database;
  ServerFixture node;
  auto options = node.Defaults();
  options.eventsDatabase = address;
  ASSERT_TRUE(node.Start(options));
  postgres->Stop();
  EXPECT_EQ(Post(node, Batch("c", 0, 1)), 204);
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const std::string& line : node.ProblemLines())
          if (line.find("is not reachable") != std::string::npos) return true;
        return false;
      },
      10));
  std::string error;
  catalogue::CatalogueServer second;
  EXPECT_FALSE(second.Start(options, error));  // the database is away at start
  EXPECT_NE(error.find("numbrush:***@127.0.0.1"), std::string::npos) << error;
  std::vector<std::string> lines = node.ProblemLines();
  lines.push_back(error);
  for (const std::string& line : lines) EXPECT_EQ(line.find("Pa55-w0rd"), std::string::npos) << line;
  ASSERT_TRUE(postgres->Start(error)) << error;
}

}  // namespace
}  // namespace servertest
