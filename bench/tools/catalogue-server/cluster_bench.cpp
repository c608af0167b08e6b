// bench_catalogue_cluster [--streams N] [--events E] [--clients C] [--artworks A]
//                         [--node-threads T] [--nginx-workers W] [--wrk-threads K]
//                         [--outage S] [--events-queue Q]
//   Two catalogue server nodes on this machine, as scripts/cluster.sh starts them
//   (PostgreSQL, nats-server, nginx in front), on a catalogue of A artworks. In one run:
//   - opens N push streams spread over both nodes, sends one push to node A and reports
//     how long until the last stream has it;
//   - sends E usage events as batches of 25 from C installations through both nodes
//     (every tenth batch twice, as a client whose answer was lost), and reports how
//     long until PostgreSQL holds them all, and that it holds each exactly once; with
//     --outage S PostgreSQL is stopped for S seconds as the sending starts (a refused
//     batch is sent again until taken, as the game's client does), and --events-queue Q
//     gives each node a queue of Q events (100000) so that it fills;
//   - measures catalogue queries with wrk over TLS through the nginx balancer to both
//     nodes and through the same nginx set-up to node A alone (and node A directly over
//     plain HTTP). T serving threads per node (0: the default) show what the second
//     node adds when one node's threads are the limit; W nginx workers (4), K wrk
//     threads (4).
//   The descriptor limit is raised here, for the bench and the cluster it starts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/tools/catalogue-server/big_catalogue.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

int PortOf(const std::string& address) { return std::atoi(address.substr(address.rfind(':') + 1).c_str()); }

// A plain push stream past its token event, left non-blocking; -1 when it failed.
int OpenStream(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  const std::string request = "GET /push/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0) {
    close(fd);
    return -1;
  }
  std::string seen;
  char buffer[2048];
  while (seen.find("event: token") == std::string::npos) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    seen.append(buffer, static_cast<size_t>(n));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Waits until every stream has read marker; how many did within seconds.
int AwaitAll(const std::vector<int>& fds, const std::string& marker, double seconds) {
  int epoll = epoll_create1(EPOLL_CLOEXEC);
  std::vector<std::string> seen(fds.size());
  for (size_t i = 0; i < fds.size(); ++i) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = i;
    epoll_ctl(epoll, EPOLL_CTL_ADD, fds[i], &event);
  }
  int got = 0;
  Clock::time_point start = Clock::now();
  std::vector<epoll_event> ready(1024);
  char buffer[4096];
  while (got < static_cast<int>(fds.size()) && Since(start) < seconds) {
    int n = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 50);
    for (int k = 0; k < n; ++k) {
      size_t i = ready[static_cast<size_t>(k)].data.u64;
      for (;;) {
        ssize_t r = recv(fds[i], buffer, sizeof buffer, 0);
        if (r <= 0) break;
        if (seen[i].size() > 8192) seen[i].erase(0, seen[i].size() - 256);
        seen[i].append(buffer, static_cast<size_t>(r));
      }
      if (!seen[i].empty() && seen[i].find(marker) != std::string::npos) {
        ++got;
        seen[i].clear();
        epoll_ctl(epoll, EPOLL_CTL_DEL, fds[i], nullptr);
      }
    }
  }
  close(epoll);
  return got;
}

std::string Batch(int client, int batch) {
  nlohmann::json events = nlohmann::json::array();
  for (int i = 0; i < 25; ++i)
    events.push_back({{"name", i % 3 ? "level_start" : "level_end"},
                      {"params", {{"event_id", std::to_string(batch) + "-" + std::to_string(i)}, {"level_name", "a.svg"}}}});
  return nlohmann::json{{"client_id", "installation-" + std::to_string(client)}, {"events", events}}.dump();
}

long long StoredEvents(const std::map<std::string, std::string>& env, const std::string& server) {
  std::string out = Run("PGPASSFILE=" + env.at("PGPASSFILE") + " " + server + " --events " +
                        env.at("NUMBRUSH_CLUSTER_EVENTS_DB"));
  return out.rfind("events ", 0) == 0 ? std::atoll(out.c_str() + 7) : -1;
}

// wrk's requests per second at url.
double WrkRate(const std::string& url, int connections, int threads, int seconds) {
  std::string out = Run("wrk -t" + std::to_string(threads) + " -c" + std::to_string(connections) + " -d" +
                        std::to_string(seconds) + "s -H 'Accept-Encoding: br, gzip' '" + url + "'");
  size_t at = out.find("Requests/sec:");
  if (at == std::string::npos) {
    std::fprintf(stderr, "bench: wrk said: %s\n", out.c_str());
    return 0;
  }
  return std::atof(out.c_str() + at + 13);
}

}  // namespace

int main(int argc, char** argv) {
  int streams = 10000, events = 100000, clients = 1000, artworks = 200, wrkSeconds = 5, nodeThreads = 0, nginxWorkers = 4, wrkThreads = 4, outage = 0, queue = 100000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    int value = std::atoi(argv[i + 1]);
    if (name == "--streams") streams = value;
    else if (name == "--events") events = value;
    else if (name == "--clients") clients = value;
    else if (name == "--artworks") artworks = value;
    else if (name == "--wrk-seconds") wrkSeconds = value;
    else if (name == "--node-threads") nodeThreads = value;
    else if (name == "--nginx-workers") nginxWorkers = value;
    else if (name == "--wrk-threads") wrkThreads = value;
    else if (name == "--outage") outage = value;
    else if (name == "--events-queue") queue = value;
  }
  signal(SIGPIPE, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (static_cast<long>(limit.rlim_cur) < streams + 500) {
    std::fprintf(stderr, "bench: the descriptor limit (%ld) is below %d streams\n", static_cast<long>(limit.rlim_cur),
                 streams);
    return 1;
  }

  char pattern[] = "/tmp/numbrush-cluster-bench-XXXXXX";
  std::string folder = mkdtemp(pattern);
  std::string error;
  if (!servebench::BigCatalogue::Make(folder + "/catalogue", artworks, 200, error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 1;
  }
  const std::string server = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-catalogue-server";
  const std::string script = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/cluster.sh";
  const std::string environment = "NUMBRUSH_CLUSTER_STATE=" + folder + "/cluster.state NUMBRUSH_CLUSTER_SERVER=" +
                                  server + " NUMBRUSH_CLUSTER_NGINX_WORKERS=" + std::to_string(nginxWorkers) +
                                  " NUMBRUSH_CLUSTER_NODE_THREADS=" +
                                  std::to_string(nodeThreads) + " NUMBRUSH_CLUSTER_EVENTS_QUEUE=" +
                                  std::to_string(queue) + " ";
  std::string up = Run(environment + script + " up --catalogue " + folder + "/catalogue");
  std::string run;
  std::getline(std::ifstream(folder + "/cluster.state"), run);
  std::map<std::string, std::string> env;
  std::ifstream envFile(run + "/cluster.env");
  for (std::string line; std::getline(envFile, line);)
    if (size_t eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  if (!env.count("NUMBRUSH_CLUSTER_NODE_A")) {
    std::fprintf(stderr, "bench: the cluster did not come up:\n%s", up.c_str());
    return 1;
  }
  const int portA = PortOf(env["NUMBRUSH_CLUSTER_NODE_A"]), portB = PortOf(env["NUMBRUSH_CLUSTER_NODE_B"]);
  std::string key;
  std::getline(std::ifstream(env["NUMBRUSH_CLUSTER_ADMIN_KEY_FILE"]), key);
  std::printf("cluster: two nodes, nats-server, PostgreSQL 15, nginx; catalogue of %d artworks; %u cores\n", artworks,
              std::thread::hardware_concurrency());

  // 1. A push to node A reaching the streams of both nodes.
  std::vector<int> fds(static_cast<size_t>(streams), -1);
  std::atomic<int> failed{0};
  Clock::time_point opening = Clock::now();
  {
    std::vector<std::thread> openers;
    for (int t = 0; t < 8; ++t)
      openers.emplace_back([&, t] {
        for (size_t i = static_cast<size_t>(t); i < fds.size(); i += 8)
          if ((fds[i] = OpenStream(i % 2 ? portB : portA)) < 0) ++failed;
      });
    for (std::thread& thread : openers) thread.join();
  }
  std::vector<int> open;
  for (int fd : fds)
    if (fd >= 0) open.push_back(fd);
  std::printf("streams open: %zu of %d (half on each node) in %.1f s\n", open.size(), streams, Since(opening));
  httplib::Client nodeA("127.0.0.1", portA);
  httplib::Headers admin = {{"Authorization", "Bearer " + key}};
  // Warm-up: both nodes' subscriptions are on the bus once a push reaches every stream.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string marker = "warm-" + std::to_string(attempt);
    nodeA.Post("/admin/push", admin, "{\"warm\":\"" + marker + "\"}", "application/json");
    if (AwaitAll(open, marker, 2) == static_cast<int>(open.size())) break;
  }
  Clock::time_point pushed = Clock::now();
  auto answer = nodeA.Post("/admin/push", admin, R"({"Daily":"measured"})", "application/json");
  int reached = AwaitAll(open, "measured", 10);
  double fanOut = Since(pushed);
  std::printf("push to node A reached %d of %zu streams on both nodes in %.3f s (target < 1 s; node A's answer: %s)\n",
              reached, open.size(), fanOut, answer ? answer->body.c_str() : "none");
  for (int fd : open) close(fd);

  // 2. Events through both nodes into PostgreSQL, exactly once.
  const int batches = events / 25;
  std::atomic<int> next{0}, accepted{0}, refused{0}, resent{0};
  // The database away: stopped as the sending starts, started again after the outage.
  const std::string pgData = run + "/pg/data";
  const std::string asDbUser = geteuid() == 0 ? "runuser -u nobody -- " : "";
  const std::string pgPort = std::to_string(PortOf(env["NUMBRUSH_CLUSTER_EVENTS_DB"].substr(
      0, env["NUMBRUSH_CLUSTER_EVENTS_DB"].rfind('/'))));
  std::thread outageThread;
  double stoppedFor = 0;
  if (outage > 0)
    outageThread = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Clock::time_point stopped = Clock::now();
      Run(asDbUser + "/usr/lib/postgresql/15/bin/pg_ctl -D " + pgData + " -m fast -w stop");
      std::this_thread::sleep_for(std::chrono::seconds(outage));
      Run(asDbUser + "/usr/lib/postgresql/15/bin/pg_ctl -D " + pgData + " -l " + run + "/pg/postgres.log -w -t 30 -o '" +
          "-c listen_addresses=127.0.0.1 -p " + pgPort + " -k " + run + "/pg' start");
      stoppedFor = Since(stopped);
    });
  Clock::time_point sending = Clock::now();
  {
    std::vector<std::thread> senders;
    for (int t = 0; t < 32; ++t)
      senders.emplace_back([&, t] {
        httplib::Client a("127.0.0.1", portA), b("127.0.0.1", portB);
        for (int batch = next++; batch < batches; batch = next++) {
          int client = batch % clients;
          std::string body = Batch(client, batch);
          for (int send = 0; send < (batch % 10 == 0 ? 2 : 1); ++send) {
            httplib::Client& node = (client + send + t) % 2 ? b : a;
            for (Clock::time_point first = Clock::now(); Since(first) < (outage ? outage + 60 : 1);) {
              auto result = node.Post("/mp/collect", body, "application/json");
              if (result && result->status == 204) {
                ++accepted;
                break;
              }
              ++refused;
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (send) ++resent;
          }
        }
      });
    for (std::thread& thread : senders) thread.join();
  }
  double sent = Since(sending);
  if (outageThread.joinable()) outageThread.join();
  if (outage > 0) std::printf("PostgreSQL stopped under load for %.1f s, then started again\n", stoppedFor);
  long long stored = 0;
  while (Since(sending) < 120 + outage && (stored = StoredEvents(env, server)) < events)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  double all = Since(sending);
  std::printf("events: %d in %d batches of 25 from %d installations (%d batches sent twice, %d answers not 204), "
              "acknowledged in %.2f s, all in PostgreSQL after %.2f s: %.0f events/s (target > 20,000)\n",
              events, batches, clients, resent.load(), refused.load(), sent, all, events / all);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stored = StoredEvents(env, server);
  std::printf("events stored: %lld for %d sent once (%s)\n", stored, events, stored == events ? "exactly once" : "WRONG");

  // 3. Queries: the balancer to both nodes, the same nginx set-up to node A alone (a
  // second nginx from the cluster's configuration without node B), node A directly.
  std::string conf;
  {
    std::ifstream in(run + "/nginx.conf");
    conf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto replace = [&](const std::string& from, const std::string& to) {
    if (size_t at = conf.find(from); at != std::string::npos) conf.replace(at, from.size(), to);
  };
  const std::string balancerPort = std::to_string(PortOf(env["NUMBRUSH_CATALOGUE_HOST"]));
  const int onePort = PortOf(env["NUMBRUSH_CLUSTER_NATS"]) + 1;  // taken by nothing of the cluster
  replace("    server 127.0.0.1:" + std::to_string(portB) + " max_fails=1 fail_timeout=2s;\n", "");
  replace("listen 127.0.0.1:" + balancerPort, "listen 127.0.0.1:" + std::to_string(onePort));
  replace(run + "/nginx.pid", run + "/nginx-one.pid");
  std::ofstream(run + "/nginx-one.conf") << conf;
  Run("/usr/sbin/nginx -c " + run + "/nginx-one.conf -p " + run + " -e " + run + "/nginx-one-error.log");
  const std::string query = "/catalogue/api.php?cat_id=1001";
  double direct = WrkRate(env["NUMBRUSH_CLUSTER_NODE_A"] + query, 64, wrkThreads, wrkSeconds);
  double one = WrkRate("https://127.0.0.1:" + std::to_string(onePort) + query, 64, wrkThreads, wrkSeconds);
  double balanced = WrkRate(env["NUMBRUSH_CATALOGUE_URL"] + query, 64, wrkThreads, wrkSeconds);
  std::printf("queries (wrk, 64 connections, %d threads, %d s, a category answer, nginx %d workers, node threads %s):\n"
              "  node A directly (plain HTTP) %.0f/s; through nginx (TLS) to node A alone %.0f/s, to both nodes %.0f/s: "
              "%.2fx one node (target > 2x when cores are free)\n",
              wrkThreads, wrkSeconds, nginxWorkers, nodeThreads ? std::to_string(nodeThreads).c_str() : "default", direct,
              one, balanced,
              one > 0 ? balanced / one : 0);
  std::string onePid;
  std::getline(std::ifstream(run + "/nginx-one.pid"), onePid);
  if (!onePid.empty()) kill(std::atoi(onePid.c_str()), SIGTERM);

  Run(environment + script + " down");
  std::filesystem::remove_all(folder);
  return 0;
}
