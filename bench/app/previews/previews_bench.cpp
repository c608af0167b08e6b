// The gallery previews' targets:
//   BM_ProgressPreview   a 2,000-shape artwork with half its shapes filled: built on the
//                        stage, rendered at 256 x 256, read back, PNG-written and cached
//                        (from CreateImage to OnImageLoaded; frames run back to back).
//                        /0: a text not drawn before each time (an artwork's first
//                        picture); /1: the same artwork again (each return from
//                        colouring it), whose line art the stage keeps
//   BM_StartUp           300 saved works: the start-up loading from the first latest list
//                        to the switch to the main part; reports the work's wall time,
//                        the fixed waits (1.5 s) and the longest frame
//   BM_BrowseMemory      1,000 (and 3,000) artworks' previews asked for, 12 at a time: the
//                        cache's count and the growth of resident memory, bounded by the
//                        cache cap rather than the catalogue
// `bench_previews --make-saved-works=DIR [--count=N]` only writes a returning player's
// data folder (make-saved-works.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "bench/app/previews/saved_works_data.h"
#include "bench/support/process_memory.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

using bench::StatusMegabytes;

// A data folder of its own per benchmark.
std::filesystem::path Folder(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("numbrush_bench_previews_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "config");
  engine::Application::Configure({dir.string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  return dir;
}

void BM_ProgressPreview(benchmark::State& state) {
  int shapes = static_cast<int>(state.range(0));
  bool again = state.range(1) != 0;
  std::filesystem::path dir = Folder("preview");
  engine::EngineHarness harness;
  auto render = engine::RenderSystem::CreateHeadless();
  if (!render) {
    state.SkipWithError("no GL renderer");
    return;
  }
  // As in headless runs: the screen (no camera draws it here) is not cleared each frame.
  render->SetScreenOnDemand(true);
  bench_previews::MakeSavedWorks(1, shapes);
  GalleryManager* gallery = GalleryManager::Instance();
  HDWallpaperPtr record = bench_previews::WorkRecord(0);
  std::string svg = *SVG::Utils::GetSvgData(record->filename());
  bool announced = false;
  engine::Subscription loaded = GalleryManager::OnImageLoaded.Add(
      [&](const std::string&, const std::shared_ptr<engine::Texture2D>&) { announced = true; });
  harness.Step();
  // One untimed preview first: the renderer compiles its shaders on first use.
  gallery->CreateImage(record, svg, true);
  harness.RunUntil([&] { return announced; }, 100);
  double longestFrame = 0, build = 0;
  int drawn = 0;
  for (auto _ : state) {
    announced = false;
    // A comment makes another text of the same drawing, which the stage has not drawn.
    std::string text = again ? svg : svg + "<!-- " + std::to_string(++drawn) + " -->\n";
    auto start = Clock::now();
    gallery->CreateImage(record, text, true);
    build += Seconds(start);
    while (!announced) {
      auto frame = Clock::now();
      harness.Step();
      longestFrame = std::max(longestFrame, Seconds(frame));
    }
    state.SetIterationTime(Seconds(start));
  }
  state.counters["longest_frame_ms"] = longestFrame * 1000;
  state.counters["build_ms"] = build * 1000 / static_cast<double>(state.iterations());
  state.counters["target_ms"] = 40;
  loaded.Reset();
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgressPreview)->Args({2000, 0})->Args({2000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartUp(benchmark::State& state) {
  int works = static_cast<int>(state.range(0));
  std::filesystem::path dir = Folder("startup");
  bench_previews::MakeSavedWorks(works, 400);
  for (auto _ : state) {
    engine::EngineHarness harness;
    auto render = engine::RenderSystem::CreateHeadless();
    if (render) render->SetScreenOnDemand(true);
    GalleryManager* gallery = GalleryManager::Instance();
    // The catalogue as the start-up holds it: the works among the latest and in a category.
    HDWallpaperList category;
    for (int i = 0; i < works; ++i) (i < 20 ? gallery->recentBasicArts : category).push_back(bench_previews::WorkRecord(i));
    gallery->categoryBasicArts.Set("1", category);
    engine::PlayerPrefs::SetString("LastModifiedFile", "work_2.svg");
    harness.Step();
    // The renderer's first use compiles its shaders (once per run, while the splash
    // shows): done before the timing with one preview, which then leaves the cache.
    bool warmed = false;
    engine::Subscription warm = GalleryManager::OnImageLoaded.Add(
        [&](const std::string&, const std::shared_ptr<engine::Texture2D>&) { warmed = true; });
    gallery->CreateImage(bench_previews::WorkRecord(0), *SVG::Utils::GetSvgData("work_0.svg"), true);
    harness.RunUntil([&] { return warmed; }, 100);
    warm.Reset();
    gallery->catchedSprite.Clear();
    double work = 0, longestFrame = 0;
    auto frameStart = Clock::now();
    gallery->PreloadRecent();
    work += Seconds(frameStart);
    while (!gallery->SavedWorksLoaded() || !gallery->orderToLoad.empty()) {
      frameStart = Clock::now();
      harness.Step();
      double frame = Seconds(frameStart);
      work += frame;
      longestFrame = std::max(longestFrame, frame);
    }
    state.SetIterationTime(work + 1.5);
    state.counters["work_s"] = work;
    state.counters["longest_frame_ms"] = longestFrame * 1000;
    state.counters["target_s"] = 3;
    state.counters["frame_target_ms"] = 50;
    state.counters["finished"] = static_cast<double>(gallery->dataBasicFinished.size());
    state.counters["unfinished"] = static_cast<double>(gallery->dataBasicUnfinished.size());
  }
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUp)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BrowseMemory(benchmark::State& state) {
  int artworks = static_cast<int>(state.range(0));
  std::filesystem::path dir = Folder("browse");
  engine::EngineHarness harness;
  auto render = engine::RenderSystem::CreateHeadless();
  if (render) render->SetScreenOnDemand(true);
  // Every artwork has a preview file: the supply decodes one per frame end.
  engine::Texture2D preview(256, 256, engine::TextureFormat::RGB24);
  preview.Fill(engine::Color(0.5f, 0.7f, 0.9f, 1));
  std::vector<uint8_t> png = preview.EncodeToPNG();
  HDWallpaperList records;
  for (int i = 0; i < artworks; ++i) {
    records.push_back(bench_previews::WorkRecord(i));
    std::ofstream(HdWallpaperExtension::LocalPath(*records.back(), true), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  GalleryManager* gallery = GalleryManager::Instance();
  harness.Step();
  double before = StatusMegabytes("VmRSS:");
  for (auto _ : state) {
    // Screens of 12 cells, one after another, as a player scrolls through the catalogue.
    for (int i = 0; i < artworks; i += 12) {
      for (int j = i; j < std::min(artworks, i + 12); ++j) gallery->LoadImageinOrder(records[static_cast<size_t>(j)]);
      while (!gallery->orderToLoad.empty()) harness.Step();
    }
  }
  state.counters["cached"] = static_cast<double>(gallery->catchedSprite.Count());
  state.counters["capacity"] = static_cast<double>(gallery->catchedSprite.Capacity());
  state.counters["rss_growth_MB"] = StatusMegabytes("VmRSS:") - before;
  state.counters["peak_MB"] = StatusMegabytes("VmHWM:");
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BrowseMemory)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::string makeInto;
  int count = 300;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--make-saved-works=", 0) == 0) makeInto = arg.substr(19);
    if (arg.rfind("--count=", 0) == 0) count = std::stoi(arg.substr(8));
  }
  if (!makeInto.empty()) {
    std::filesystem::create_directories(std::filesystem::path(makeInto) / "config");
    engine::Application::Configure({makeInto, makeInto + "/config", ""});
    bench_previews::MakeSavedWorks(count, 400);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
