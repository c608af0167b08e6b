// Opening an artwork of N shapes: from the start of the build to OnShapesLoaded (the
// walk, one tessellation, one mesh and one collider per shape, the line art), and the
// process's memory. The artwork is generated: N groups on a grid over a 512 x 512 view
// box, each a rounded shape (curves and lines) in one of 40 colours with its number
// marker, and a line-art layer outlining every shape. Also: 2,000 shapes with palettes
// of 6, 120 and 389 colours (the load must not grow with the palette), and two heavy
// corpus drawings made into artworks by numbrush-make-artwork (a flag and a world map).
// Targets: 2,000 shapes under 60 ms at any palette size; the flag under 150 ms; the
// world map under 250 ms; memory for 2,000 shapes under 25 MB above the empty process
// (compare rss_MB of /2000 with /100, which is the process and 100 shapes). The corpus
// drawings also report their line-art layer: mesh objects, vertices and CPU megabytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "app/Automation/ColoringCommands.h"
#include "app/Managers/SVGManager.h"
#include "bench/support/process_memory.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

extern char** environ;

namespace {

std::string Artwork(int count, int palette = 40) {
  int side = 1;
  while (side * side < count) ++side;
  float cell = 512.0f / static_cast<float>(side);
  std::ostringstream colors, lines;
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>(i % side) * cell, y = static_cast<float>(i / side) * cell;
    float a = cell * 0.1f, b = cell * 0.9f, m = cell * 0.5f;
    std::ostringstream d;
    d << "M" << x + a << " " << y + m << " C" << x + a << " " << y + a << " " << x + a << " " << y + a << " "
      << x + m << " " << y + a << " L" << x + b << " " << y + a << " L" << x + b << " " << y + b << " Q"
      << x + a << " " << y + b << " " << x + a << " " << y + m << " Z";
    int c = (i * 7) % palette;
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02X%02X%02X", (40 + c * 5) % 256, (200 + 256 - (c * 4) % 256) % 256,
                  (90 + c * 13 + c / 7) % 256);
    colors << "<g><path d=\"" << d.str() << "\" fill=\"" << fill << "\"/><rect x=\"" << x + m - cell * 0.1f
           << "\" y=\"" << y + m - cell * 0.1f << "\" width=\"" << cell * 0.2f << "\" height=\"" << cell * 0.2f
           << "\" fill=\"#FF00FF\"/></g>\n";
    lines << "<path d=\"" << d.str() << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n<g>\n" + colors.str() + "</g>\n<g>\n" +
         lines.str() + "</g>\n</svg>\n";
}

using bench::StatusMegabytes;

// Opens file once per iteration (a fresh engine each time, no saved progress) and
// reports the time to OnShapesLoaded, the shape count and the memory.
// `measure`, when given, adds its counters from the loaded manager.
void OpenTimed(benchmark::State& state, const std::filesystem::path& dir, const std::string& file, double targetMs,
               const std::function<void(benchmark::State&, SVGManager&)>& measure = {}) {
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    engine::EngineHarness harness;
    std::filesystem::remove((dir / "data" / (std::filesystem::path(file).filename().string() + ".tpx")));
    auto start = std::chrono::steady_clock::now();
    double loadedAt = 0;
    ColoringCommands::StartOpen(file, eState::Basic);
    SVGManager* manager = SVGManager::InstanceOrNull();
    engine::Subscription done =
        manager->OnShapesLoaded.Add([&] { loadedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
    harness.RunUntil([&] { return loadedAt > 0 || manager->Phase() == SVGManager::LoadPhase::Failed; }, 1000);
    if (loadedAt <= 0) state.SkipWithError("the artwork did not load");
    state.SetIterationTime(loadedAt);
    state.counters["shapes"] = static_cast<double>(manager->shapeNameCount);
    state.counters["colors"] = static_cast<double>(manager->colorsList.size());
    state.counters["rss_MB"] = StatusMegabytes("VmRSS:");
    if (measure) measure(state, *manager);
  }
  state.counters["peak_MB"] = StatusMegabytes("VmHWM:");
  if (targetMs > 0) state.counters["target_ms"] = targetMs;
  engine::PlayerPrefs::Close();
}

std::filesystem::path BenchFolder() {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("numbrush_bench_coloring_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_OpenArtwork(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::filesystem::path dir = BenchFolder();
  std::string file = (dir / ("bench_" + std::to_string(count) + ".svg")).string();
  std::ofstream(file) << Artwork(count);
  OpenTimed(state, dir, file, count == 2000 ? 60 : 0);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenArtwork)->Arg(100)->Arg(1000)->Arg(2000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Leaving the coloring part: a 5,000-shape scene torn down, as when the game quits or
// another scene loads (target under 10 ms).
void BM_Teardown5000(benchmark::State& state) {
  std::filesystem::path dir = BenchFolder();
  std::string file = (dir / "teardown.svg").string();
  std::ofstream(file) << Artwork(5000);
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    auto harness = std::make_unique<engine::EngineHarness>();
    ColoringCommands::StartOpen(file, eState::Basic);
    harness->RunUntil([&] {
      SVGManager* manager = SVGManager::InstanceOrNull();
      return manager && (manager->Phase() == SVGManager::LoadPhase::Ready || manager->Phase() == SVGManager::LoadPhase::Failed);
    }, 1000);
    auto start = std::chrono::steady_clock::now();
    harness->GetEngine().Scenes().UnloadAll();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    harness.reset();
  }
  state.counters["target_ms"] = 10;
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Teardown5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2,000 shapes with range(0) fill colours; the game makes about three palette entries
// of each here (the "colors" counter), so 2 / 40 / 130 give 6 / 120 / 389 entries.
void BM_OpenArtworkPalette(benchmark::State& state) {
  int palette = static_cast<int>(state.range(0));
  std::filesystem::path dir = BenchFolder();
  std::string file = (dir / ("palette_" + std::to_string(palette) + ".svg")).string();
  std::ofstream(file) << Artwork(2000, palette);
  OpenTimed(state, dir, file, 60);
  state.counters["palette"] = palette;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenArtworkPalette)->Arg(2)->Arg(40)->Arg(130)->UseManualTime()->Unit(benchmark::kMillisecond);

// The line-art layer of a loaded artwork: its mesh objects, vertices and the bytes of
// their CPU lists.
void MeasureLineArt(benchmark::State& state, SVGManager& manager) {
  engine::GameObject* container = manager.shapesContainer.Get();
  if (!container) return;
  double objects = 0, vertices = 0, bytes = 0;
  for (engine::MeshFilter* filter : container->GetComponentsInChildren<engine::MeshFilter>(true)) {
    if (filter->Object()->Name() != "Lines") continue;
    const engine::Mesh& mesh = filter->GetMesh();
    objects += 1;
    vertices += static_cast<double>(mesh.VertexCount());
    bytes += static_cast<double>(mesh.Vertices().size() * sizeof(engine::Vector3) + mesh.Colors().size() * sizeof(engine::Color) +
                                 mesh.UVs().size() * sizeof(engine::Vector2) + mesh.Triangles().size() * sizeof(uint32_t));
  }
  state.counters["line_objects"] = objects;
  state.counters["line_vertices"] = vertices;
  state.counters["line_MB"] = bytes / (1024.0 * 1024.0);
}

// A corpus drawing made into an artwork by the artwork maker (needs ../shared/corpus).
void BM_OpenCorpusArtwork(benchmark::State& state, const char* stem, double targetMs) {
  namespace fs = std::filesystem;
  fs::path source = fs::path(NUMBRUSH_SOURCE_DIR) / "../shared/corpus" / (std::string(stem) + ".svg");
  if (!fs::exists(source)) {
    state.SkipWithError("../shared/corpus is absent");
    return;
  }
  fs::path dir = BenchFolder();
  std::string maker = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-make-artwork";
  std::vector<std::string> argv{maker, source.string(), (dir / "made").string(), "--name", stem, "--keep-touching"};
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, raw[0], &quiet, nullptr, raw.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&quiet);
  fs::path made = dir / "made" / "svg" / (std::string(stem) + ".svg");
  if (status != 0 || !fs::exists(made)) {
    state.SkipWithError("numbrush-make-artwork did not make the artwork");
    fs::remove_all(dir);
    return;
  }
  OpenTimed(state, dir, made.string(), targetMs, MeasureLineArt);
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_OpenCorpusArtwork, flag, "notoflag_MX-CAM", 150)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCorpusArtwork, world_map, "worldmap_world-states-provinces", 250)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
