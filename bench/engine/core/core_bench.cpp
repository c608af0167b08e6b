/*
 * Measures three costs of the engine core: updating components each frame, starting and resuming
 * tasks, and raising an event. Objects and handlers are set up before the timed loops, and the two
 * frame benchmarks also step once untimed. The callbacks change a local total that is passed to
 * DoNotOptimize, so the work keeps a visible result.
 */
#include <benchmark/benchmark.h>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"

namespace {

// Update writes through total, so it must be set before the first frame.
struct Counter : engine::Component {
  int* total = nullptr;
  void Update() override { ++*total; }
};

// One frame with N objects, each with one per-frame component.
void BM_FrameDispatch(benchmark::State& state) {
  engine::EngineHarness h;
  int total = 0;
  for (int i = 0; i < state.range(0); ++i)
    engine::GameObject::Create("o")->AddComponent<Counter>()->total = &total;
  h.Step();
  for (auto _ : state) h.Step();
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Host : engine::Component {
  engine::Task OneFrame(int* done) {
    co_await engine::NextFrame();
    ++*done;
  }
};

// Start N tasks that each wait one frame, then run the frame that finishes them.
void BM_TasksStartAndFinish(benchmark::State& state) {
  engine::EngineHarness h;
  auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
  h.Step();
  int done = 0;
  for (auto _ : state) {
    // Starting the tasks is timed too: with 10,000, an iteration covers 10,000 starts and one
    // frame.
    for (int i = 0; i < state.range(0); ++i) host->StartTask(host->OneFrame(&done));
    h.Step();
  }
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TasksStartAndFinish)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise(benchmark::State& state) {
  engine::Event<int> e;
  int sum = 0;
  std::vector<engine::Subscription> subs;
  for (int i = 0; i < state.range(0); ++i) subs.push_back(e.Add([&sum](int v) { sum += v; }));
  for (auto _ : state) e.Raise(1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise)->Arg(100)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
