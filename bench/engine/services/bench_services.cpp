// The services against the catalogue server's collector and push stream (in-process, on
// loopback TLS with a throwaway certificate authority).
//   BM_EventsThroughAnOutage: 10,000 events raised one per frame while the collector goes
//     away (events 3,000 to 6,000) and comes back; counters: stored (must be 10,000),
//     lost and duplicated (must be 0).
//   BM_EventFrameCost: what raising one event and the frame's poll cost on the main thread.
//   BM_PushLatency: from the server sending a message to the client's handler.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/services/analytics_client.h"
#include "engine/services/push_client.h"
#include "tools/catalogue-server/catalogue_server.h"
#include "tools/catalogue-server/event_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Owns the scratch folder and at most one running server. The port starts at 0 and is then kept
// from the first start, so a restarted server asks for the same one and an address already given
// to a client stays valid.
struct Fixture {
  std::string folder;
  std::unique_ptr<catalogue::CatalogueServer> server;
  int port = 0;
  int databases = 0;
  std::string database;

  Fixture() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/numbrush-bench-services-XXXXXX";
    folder = mkdtemp(pattern);
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + folder + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    engine::Settings::Set("net.caFile", folder + "/ca.pem");
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
  // The server goes first because its certificate, key and database files all live in the folder
  // being removed.
  ~Fixture() {
    Stop();
    std::filesystem::remove_all(folder);
  }
  // A new file name per run keeps events from an earlier run out of the stored count. Call it
  // before Start, which hands the name to the server.
  void NewDatabase() { database = folder + "/events-" + std::to_string(++databases) + ".db"; }
  void Start() {
    server = std::make_unique<catalogue::CatalogueServer>();
    catalogue::CatalogueServer::Options options;
    options.certificateFile = folder + "/server.pem";
    options.keyFile = folder + "/server.key";
    options.eventsDatabase = database;
    options.port = port;
    std::string error;
    if (!server->Start(options, error)) std::abort();
    port = server->Port();
  }
  // Does nothing when no server is running, so a benchmark may stop it and the destructor may stop
  // it again.
  void Stop() {
    if (server) server->Stop();
    server.reset();
  }
  std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port); }
  // Opens the database file directly instead of asking the server. If it cannot be opened the
  // result is -1, which shows up in the counters: with 10,000 events sent, duplicated becomes
  // -10,001.
  long long Stored() const {
    std::string error;
    auto store = catalogue::EventStore::Open(database, error);
    return store ? store->Summarize().total : -1;
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Reads the fixture's port through Origin, so the server must have been started once before this
// is called.
engine::AnalyticsClient::Config Config(const Fixture& f) {
  engine::AnalyticsClient::Config config;
  config.collectUrl = f.Origin() + "/mp/collect";
  config.clientId = "bench";
  config.queueLimit = 5000;
  config.batchSize = 20;
  config.batchSeconds = 0.05;
  config.retrySeconds = 0.1;
  config.maxRetrySeconds = 0.5;
  return config;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void BM_EventsThroughAnOutage(benchmark::State& state) {
  Fixture& f = Shared();
  long long stored = 0, sent = 0;
  for (auto _ : state) {
    f.NewDatabase();
    f.Start();
    engine::AnalyticsClient client(Config(f));
    client.SetEnabled(true);
    auto start = Clock::now();
    for (int i = 0; i < 10000; ++i) {
      if (i == 3000) f.Stop();
      // The new server gets the same port and the same database name, so the final count covers
      // events stored both before and after the outage.
      if (i == 6000) f.Start();
      client.LogEvent("level_start", {{"level_name", "art-" + std::to_string(i) + ".svg"}});
      client.Poll(Seconds(start));
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // a frame's other work
    }
    // Polls on until nothing is queued and nothing is in flight, because the history is read below
    // and each event's fate should be settled by then.
    while (client.Pending() > 0 || client.Sending()) {
      client.Poll(Seconds(start));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    f.Stop();
    stored = f.Stored();
    sent = 0;
    // The comparison adds 1 for each record whose fate is Sent, so sent is the client's own view,
    // to be held against what the database contains.
    for (const auto& record : client.History()) sent += record.fate == engine::AnalyticsClient::Fate::Sent;
  }
  state.counters["stored"] = static_cast<double>(stored);
  // Lost compares the events raised with those the client marked as sent; duplicated compares the
  // rows stored with the same figure. With 10,000 sent and 10,020 stored, lost is 0 and duplicated
  // is 20, the size of one full batch delivered twice.
  state.counters["lost"] = static_cast<double>(10000 - sent);
  state.counters["duplicated"] = static_cast<double>(stored - sent);
}
// One pass already takes at least 2 seconds (10,000 sleeps of 200 microseconds). Real time is used
// because sleeping consumes almost no processor time.
BENCHMARK(BM_EventsThroughAnOutage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EventFrameCost(benchmark::State& state) {
  Fixture& f = Shared();
  f.NewDatabase();
  f.Start();
  engine::AnalyticsClient client(Config(f));
  client.SetEnabled(true);
  auto start = Clock::now();
  for (auto _ : state) {
    client.LogEvent("screen_view", {{"screen_name", "Main"}});
    client.Poll(Seconds(start));
  }
  // Outside the timed loop: let the last batches go before the collector stops.
  while (client.Pending() > 0 || client.Sending()) {
    client.Poll(Seconds(start));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  f.Stop();
}
BENCHMARK(BM_EventFrameCost)->Unit(benchmark::kMicrosecond)->Iterations(10000);

void BM_PushLatency(benchmark::State& state) {
  Fixture& f = Shared();
  f.NewDatabase();
  f.Start();
  engine::PushClient::Config config;
  config.streamUrl = f.Origin() + "/push/stream";
  engine::PushClient client(config);
  bool received = false;
  client.onMessage = [&](const engine::PushClient::Data&) { received = true; };
  client.Start();
  // Waits until both ends report the connection, so that the first timed message already has a
  // subscriber to go to.
  while (f.server->Subscribers() == 0 || client.Connections() == 0) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double worst = 0;
  for (auto _ : state) {
    // Cleared before the push; clearing it afterwards could wipe out an arrival and leave the loop
    // below waiting.
    received = false;
    auto sentAt = Clock::now();
    f.server->Push(R"({"Daily":"1"})");
    // Polled as the frames would poll it (about every millisecond here).
    while (!received) {
      client.Poll();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The polling interval is part of this figure: a message that lands just after a poll waits
    // about 500 microseconds for the next one.
    double latency = Seconds(sentAt);
    worst = std::max(worst, latency);
    state.SetIterationTime(latency);
  }
  state.counters["worst_ms"] = worst * 1000;
  client.Stop();
  f.Stop();
}
// Manual time makes the benchmark report the values given to SetIterationTime, in seconds, rather
// than its own timing of the loop body.
BENCHMARK(BM_PushLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
