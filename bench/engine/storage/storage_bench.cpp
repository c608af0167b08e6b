// Progress file save and load for a large artwork, and preference throughput.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"

namespace {

// A scratch data folder in the system temp folder, removed at exit.
struct Scratch {
  Scratch() {
    // mkdtemp replaces the six X characters in place with a unique suffix and creates the folder,
    // so it needs the string's own writable buffer. After it returns, path holds the real folder
    // name.
    path = (std::filesystem::temp_directory_path() / "numbrush-bench-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    engine::Application::Configure({path + "/data", path + "/config", {}});
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
  ~Scratch() {
    // The preferences are closed before their folder is deleted, since the benchmarks open them
    // under path. The error_code overload of remove_all reports failure without throwing, which
    // matters because an exception leaving a destructor ends the process.
    engine::PlayerPrefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// The static is built on the first call and destroyed at normal exit, so the benchmarks that call
// this share one folder. Each of them calls it before its first file or preference access, because
// the constructor also sets the application's paths.
const std::string& ScratchFolder() {
  static Scratch scratch;
  return scratch.path;
}

PlayerArtworkData LargeRecord() {
  // A fixed seed gives save, load and encode the same record to work on. The shape numbers fall in
  // 0 to 19999 and may repeat, while the order list is simply 0 to 1999.
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> channel(0.0f, 1.0f);
  PlayerArtworkData record;
  for (int i = 0; i < 5000; ++i) record.coloredShapes.push_back(static_cast<int>(generator() % 20000));
  for (int i = 0; i < 2000; ++i) {
    record.randomizedOrderList.push_back(i);
    record.randomizardColorList.push_back({channel(generator), channel(generator), channel(generator), 1.0f});
  }
  return record;
}

void BM_SaveProgress(benchmark::State& state) {
  ScratchFolder();
  PlayerArtworkData record = LargeRecord();
  for (auto _ : state) {
    if (SVG::Utils::SerializeAndSave(record, "bench.svg.tpx") != engine::FileError::None) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["bytes_written"] =
      static_cast<double>(std::filesystem::file_size(engine::Application::DataPath() + "/bench.svg.tpx"));
}
BENCHMARK(BM_SaveProgress)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadProgress(benchmark::State& state) {
  ScratchFolder();
  PlayerArtworkData record = LargeRecord();
  // The file is written here, outside the timed loop, so this benchmark does not depend on the
  // save benchmark having run first.
  SVG::Utils::SerializeAndSave(record, "bench.svg.tpx");
  for (auto _ : state) {
    SVG::LoadResult loaded = SVG::Utils::DeserializeAndLoad("bench.svg.tpx");
    if (loaded.error != SVG::LoadError::None) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(loaded.data.coloredShapes.data());
  }
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Both layers in memory, without the disk.
void BM_EncodeProgress(benchmark::State& state) {
  PlayerArtworkData record = LargeRecord();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string encoded = SVG::Utils::EncodeProgress(record);
    bytes = encoded.size();
    benchmark::DoNotOptimize(encoded.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeProgress)->Unit(benchmark::kMillisecond);

void BM_PrefsSetInt(benchmark::State& state) {
  engine::PlayerPrefs::Open(ScratchFolder() + "/config");
  int i = 0;
  for (auto _ : state) {
    // Keys cycle through 64 names, so the store stops growing: i = 64 writes key0 again, now with
    // 64 instead of 0. Building the key string is part of the measured time.
    engine::PlayerPrefs::SetInt("key" + std::to_string(i % 64), i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetString1K(benchmark::State& state) {
  engine::PlayerPrefs::Open(ScratchFolder() + "/config");
  std::string value(1024, 'v');
  for (auto _ : state) engine::PlayerPrefs::SetString("LatestArts", value);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetString1K);

void BM_PrefsGetInt(benchmark::State& state) {
  engine::PlayerPrefs::Open(ScratchFolder() + "/config");
  // All 64 keys are stored before timing starts, so each lookup in the loop asks for a key that
  // was set.
  for (int i = 0; i < 64; ++i) engine::PlayerPrefs::SetInt("key" + std::to_string(i), i);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("key" + std::to_string(i++ % 64)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
