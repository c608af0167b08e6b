// Request throughput over loopback TLS against the catalogue server (run in-process on
// an ephemeral port with a throwaway certificate authority).
//   bench_net: 1,000 text requests through HttpRequestService (requests per second,
//   peak memory), 100 picture jobs through the two picture queues, and text requests to
//   a server that answers each after 2 s, more than the per-host connection cap lets run
//   at once (how many time out; NUMBRUSH_BENCH_SLOW_REQUESTS sets the count, 120 by
//   default; the time-out is counted from when a request gets a connection).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/catalogue/HttpRequestService.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/testing/engine_harness.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace {

struct Fixture {
  std::string folder;
  catalogue::CatalogueServer server;

  Fixture() {
    char pattern[] = "/tmp/numbrush-bench-net-XXXXXX";
    folder = mkdtemp(pattern);
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + folder + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    catalogue::CatalogueServer::Options options;
    options.catalogueFolder = std::string(NUMBRUSH_SOURCE_DIR) + "/tests/support/fixtures/catalogue";
    options.certificateFile = folder + "/server.pem";
    options.keyFile = folder + "/server.key";
    options.testHooks = true;  // the slow-server case uses /test/stall
    std::string error;
    if (!server.Start(options, error)) std::abort();
    engine::Settings::Set("net.caFile", folder + "/ca.pem");
    engine::Settings::Set("net.reachability", "online");
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
  ~Fixture() {
    server.Stop();
    std::filesystem::remove_all(folder);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Runs frames until done() holds; each frame is given the real time it took, as in the
// game's window (with a short pause, so a frame is never free).
template <typename F>
void RunUntil(engine::EngineHarness& harness, F done) {
  auto last = std::chrono::steady_clock::now();
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    auto now = std::chrono::steady_clock::now();
    harness.StepSeconds(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

void BM_TextRequests(benchmark::State& state) {
  Fixture& f = Shared();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::EngineHarness harness;
    auto* service = engine::GameObject::Create("Network")->AddComponent<HttpRequestService>();
    int finished = 0, failed = 0;
    for (int i = 0; i < count; ++i)
      service->AsyncRequest(f.server.Origin() + "/catalogue/api.php?cat_list",
                            [&](const std::string&) { ++finished; }, [&] { ++failed; });
    RunUntil(harness, [&] { return finished + failed == count; });
    if (failed) state.SkipWithError("requests failed");
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TextRequests)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PictureJobs(benchmark::State& state) {
  Fixture& f = Shared();
  const int count = static_cast<int>(state.range(0));
  const char* files[] = {"thumbs/sun.png", "thumbs/leaf.png", "icons/sky.png", "icons/boats.png"};
  for (auto _ : state) {
    engine::EngineHarness harness;
    auto* service = engine::GameObject::Create("Network")->AddComponent<HttpRequestService>();
    int finished = 0;
    for (int i = 0; i < count; ++i) {
      std::string url = f.server.Origin() + "/catalogue/files/" + files[i % 4];
      auto done = [&](std::shared_ptr<HttpRequestService::Texture2D>, const std::string&) { ++finished; };
      if (i % 2) service->SyncQuickRequest(url, std::to_string(i), done, [&] { ++finished; });
      else service->SyncRequest(url, std::to_string(i), done, [&] { ++finished; });
    }
    RunUntil(harness, [&] { return finished == count; });
  }
  state.counters["jobs_per_second"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_PictureJobs)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TextRequestsToASlowServer(benchmark::State& state) {
  Fixture& f = Shared();
  const char* configured = std::getenv("NUMBRUSH_BENCH_SLOW_REQUESTS");
  const int count = configured && std::atoi(configured) > 0 ? std::atoi(configured) : static_cast<int>(state.range(0));
  const std::string url = f.server.Origin() + "/test/stall?seconds=" + std::to_string(state.range(1));
  int aborted = 0, answered = 0;
  double seconds = 0;
  for (auto _ : state) {
    engine::EngineHarness harness;
    auto* service = engine::GameObject::Create("Network")->AddComponent<HttpRequestService>();
    aborted = answered = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
      service->AsyncRequest(url, [&](const std::string&) { ++answered; }, [&] { ++aborted; });
    RunUntil(harness, [&] { return answered + aborted == count; });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["requests"] = count;
  state.counters["timed_out"] = aborted;
  state.counters["answered"] = answered;
  state.counters["wall_s"] = seconds;
}
BENCHMARK(BM_TextRequestsToASlowServer)->Args({120, 2})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
