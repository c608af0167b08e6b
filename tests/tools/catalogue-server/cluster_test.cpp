// scripts/cluster.sh on this machine: PostgreSQL, nats-server, two nodes and nginx in
// front with TLS. The game's own HTTPS client reads the catalogue and a picture through
// the balancer; a push taken by the balancer reaches streams on both nodes; a batch
// through the balancer lands in PostgreSQL; when a node is killed under its streams,
// its players come back through the balancer to the other node and get the next push;
// down leaves no process behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/web_request.h"
#include "tests/support/net_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/catalogue-server/nats_server.h"
#include "tests/tools/catalogue-server/postgres_server.h"
#include "tests/tools/catalogue-server/raw_client.h"
#include "tests/tools/catalogue-server/static_host.h"

namespace nettest {
namespace {

using servertest::RawClient;

int RunCommand(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether pid runs; one that ended and waits to be reaped by its new parent does not.
bool Alive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return false;
}

int PortOf(const std::string& address) { return std::stoi(address.substr(address.rfind(':') + 1)); }

class ClusterTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    if (servertest::PostgresServer::Programs().empty() || servertest::NatsServer::Program().empty() ||
        servertest::StaticHost::Program().empty())
      GTEST_SKIP() << "PostgreSQL, nats-server or nginx is not installed (scripts/packages/cluster.txt)";
    record = state.File("cluster.state");
    std::string output;
    int status = RunCommand(Environment() + std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/cluster.sh up --catalogue " +
                         TestServer::FixtureCatalogue(),
                     output);
    ASSERT_EQ(status, 0) << output;
    up = true;
    std::ifstream recorded(record);
    std::getline(recorded, folder);
    std::ifstream env(folder + "/cluster.env");
    for (std::string line; std::getline(env, line);)
      if (size_t eq = line.find('='); eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
    ASSERT_FALSE(settings["NUMBRUSH_CATALOGUE_HOST"].empty()) << output;
    for (const char* name : {"nginx", "node-a", "node-b", "nats"}) {
      std::ifstream pidFile(folder + "/" + name + ".pid");
      pid_t pid = 0;
      pidFile >> pid;
      pids[name] = pid;
    }
  }
  void TearDown() override {
    if (up) Down();
    NetTest::TearDown();
  }

  std::string Environment() const {
    return "NUMBRUSH_CLUSTER_STATE=" + record + " NUMBRUSH_CLUSTER_CERTS=" + TestServer::Folder() +
           " NUMBRUSH_CLUSTER_SERVER=" + NUMBRUSH_BINARY_DIR + "/bin/numbrush-catalogue-server ";
  }
  void Down() {
    std::string output;
    EXPECT_EQ(RunCommand(Environment() + std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/cluster.sh down", output), 0) << output;
    up = false;
  }

  int Balancer() { return PortOf(settings["NUMBRUSH_CATALOGUE_HOST"]); }
  std::unique_ptr<RawClient> Stream(int port, bool tls) {
    auto stream = std::make_unique<RawClient>(port, tls ? TestServer::CaFile() : "");
    if (!stream->Connected()) return nullptr;
    stream->Send("GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
    if (stream->ReadUntil("event: token", 5).find("event: token") == std::string::npos) return nullptr;
    return stream;
  }
  int AdminPush(const std::string& data) {
    std::ifstream keyFile(settings["NUMBRUSH_CLUSTER_ADMIN_KEY_FILE"]);
    std::string key;
    std::getline(keyFile, key);
    RawClient client(Balancer(), TestServer::CaFile());
    client.Send("POST /admin/push HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + key +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(data.size()) +
                "\r\nConnection: close\r\n\r\n" + data);
    std::string answer = client.ReadUntil("\r\n\r\n", 5);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : -1;
  }
  // Pushes through the balancer until every stream has it (a node's subscription on the
  // bus may come a moment after it listens); a push that one stream already has is
  // harmless to the test.
  bool PushUntilAll(const std::string& data, const std::vector<RawClient*>& streams) {
    std::vector<bool> got(streams.size(), false);
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (AdminPush(data) != 200) return false;
      bool all = true;
      for (size_t i = 0; i < streams.size(); ++i) {
        got[i] = got[i] || streams[i]->ReadUntil(data, 0.25).find(data) != std::string::npos;
        all = all && got[i];
      }
      if (all) return true;
    }
    return false;
  }

  TempFolder state;
  std::string record, folder;
  std::map<std::string, std::string> settings;
  std::map<std::string, pid_t> pids;
  bool up = false;
};

TEST_F(ClusterTest, TheGameReadsThroughTheBalancerPushesReachBothNodesAndDownLeavesNothing) {
  // The game's HTTPS client, trusting the local authority, on the balancer.
  std::string origin = settings["NUMBRUSH_CATALOGUE_URL"];
  auto query = engine::WebRequest::Get(origin + "/catalogue/api.php?latest");
  query->Send();
  ASSERT_TRUE(RunUntil([&] { return query->IsDone(); }));
  ASSERT_EQ(query->ResponseCode(), 200) << query->Error();
  nlohmann::json latest = nlohmann::json::parse(query->Body())["HD_WALLPAPER"];
  ASSERT_FALSE(latest.empty());
  std::string thumb = latest[0]["wallpaper_image_thumb"];
  EXPECT_EQ(thumb.rfind(origin + "/catalogue/files/", 0), 0u) << thumb;  // the static host behind the balancer
  auto picture = engine::WebRequest::GetPicture(thumb);
  picture->Send();
  ASSERT_TRUE(RunUntil([&] { return picture->IsDone(); }));
  EXPECT_EQ(picture->ResponseCode(), 200) << thumb;

  // Streams on each node and through the balancer all get a push the balancer took.
  auto onA = Stream(PortOf(settings["NUMBRUSH_CLUSTER_NODE_A"]), false);
  auto onB = Stream(PortOf(settings["NUMBRUSH_CLUSTER_NODE_B"]), false);
  auto viaBalancer = Stream(Balancer(), true);
  ASSERT_TRUE(onA && onB && viaBalancer);
  EXPECT_TRUE(PushUntilAll(R"({"Daily":"1"})", {onA.get(), onB.get(), viaBalancer.get()}));

  // A batch through the balancer is stored in PostgreSQL.
  auto batch = engine::WebRequest::PostJson(
      origin + "/mp/collect", R"({"client_id":"c","events":[{"name":"level_start","params":{"event_id":"e1"}}]})");
  batch->Send();
  ASSERT_TRUE(RunUntil([&] { return batch->IsDone(); }));
  EXPECT_EQ(batch->ResponseCode(), 204);
  std::string summary;
  for (int i = 0; i < 50 && summary.find("events 1\n") == std::string::npos; ++i) {
    summary.clear();
    RunCommand("PGPASSFILE=" + settings["PGPASSFILE"] + " " + NUMBRUSH_BINARY_DIR + "/bin/numbrush-catalogue-server --events " +
            settings["NUMBRUSH_CLUSTER_EVENTS_DB"],
        summary);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(summary.find("events 1\n"), std::string::npos) << summary;

  onA.reset();
  onB.reset();
  viaBalancer.reset();
  Down();
  for (const auto& [name, pid] : pids) {
    ASSERT_GT(pid, 0) << name;
    EXPECT_FALSE(Alive(pid)) << name << " is still running";
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(ClusterTest, PlayersOfAKilledNodeComeBackThroughTheBalancerAndGetTheNextPush) {
  std::vector<std::unique_ptr<RawClient>> players;
  for (int i = 0; i < 4; ++i) {
    players.push_back(Stream(Balancer(), true));
    ASSERT_TRUE(players.back());
  }
  std::vector<RawClient*> all;
  for (auto& player : players) all.push_back(player.get());
  ASSERT_TRUE(PushUntilAll(R"({"before":"1"})", all));

  kill(pids["node-a"], SIGKILL);
  // The balancer ends the streams it had on node a; those players connect again.
  int cameBack = 0;
  for (auto& player : players) {
    if (!player->ClosedWithin(0.5)) continue;
    player = Stream(Balancer(), true);
    ASSERT_TRUE(player) << "a player could not come back through the balancer";
    ++cameBack;
  }
  EXPECT_GT(cameBack, 0) << "the balancer put no stream on node a";
  all.clear();
  for (auto& player : players) all.push_back(player.get());
  EXPECT_TRUE(PushUntilAll(R"({"after":"1"})", all));
}

// The game's HTTPS client on nginx alone, serving the export over TLS with the local
// authority: no catalogue server in the way.
class StaticTlsHostTest : public NetTest {};

TEST_F(StaticTlsHostTest, TheGamesClientReadsTheExportFromNginxOverTls) {
  if (servertest::StaticHost::Program().empty()) GTEST_SKIP() << "nginx is not installed (scripts/packages/server.txt)";
  TempFolder tree;
  int port = servertest::StaticHost::FreePort();
  const std::string origin = "https://127.0.0.1:" + std::to_string(port);
  std::string output;
  ASSERT_EQ(RunCommand(std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server --export " + tree.Path() +
                           " --catalogue " + TestServer::FixtureCatalogue() + " --public-base-url " + origin +
                           "/catalogue/files/",
                       output),
            0)
      << output;
  servertest::StaticHost nginx;
  std::string error;
  ASSERT_TRUE(nginx.Start(tree.Path(), port, error, TestServer::Folder())) << error;

  for (const char* word : {"latest", "cat_list", "story_cat_id=20"}) {
    auto query = engine::WebRequest::Get(origin + "/catalogue/api.php?" + word);
    query->Send();
    ASSERT_TRUE(RunUntil([&] { return query->IsDone(); })) << word;
    ASSERT_EQ(query->ResponseCode(), 200) << word << " " << query->Error();
    EXPECT_FALSE(nlohmann::json::parse(query->Body(), nullptr, false)["HD_WALLPAPER"].empty()) << word;
  }
  auto latest = engine::WebRequest::Get(origin + "/catalogue/api.php?latest");
  latest->Send();
  ASSERT_TRUE(RunUntil([&] { return latest->IsDone(); }));
  std::string thumb = nlohmann::json::parse(latest->Body())["HD_WALLPAPER"][0]["wallpaper_image_thumb"];
  ASSERT_EQ(thumb.rfind(origin + "/catalogue/files/", 0), 0u) << thumb;
  auto picture = engine::WebRequest::GetPicture(thumb);
  picture->Send();
  ASSERT_TRUE(RunUntil([&] { return picture->IsDone(); }));
  EXPECT_EQ(picture->ResponseCode(), 200) << thumb << " " << picture->Error();
}

}  // namespace
}  // namespace nettest
