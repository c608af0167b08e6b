// Opening an artwork of N shapes: from the start of the build to OnShapesLoaded (the
// walk, one tessellation, one mesh and one collider per shape, the line art), and the
// process's memory. The artwork is generated: N groups on a grid over a 512 x 512 view
// box, each a rounded shape (curves and lines) in one of 40 colours with its number
// marker, and a line-art layer outlining every shape. Also: 2,000 shapes with palettes
// of 6, 120 and 389 colours (the load must not grow with the palette), and two heavy
// corpus drawings made into artworks by numbrush-make-artwork (a flag and a world map).
// Targets: 2,000 shapes under 60 ms at any palette size; the flag under 150 ms; the
// world map under 250 ms; peak memory for 2,000 shapes under 25 MB above the empty
// process (BM_PeakMemory, each figure taken in a fresh process). The corpus drawings
// also report their line-art layer: mesh objects, vertices and CPU megabytes.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include <time.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "app/automation/ColoringCommands.h"
#include "app/coloring/SVGManager.h"
#include "bench/support/process_memory.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
// another scene loads (target under 10 ms). Argument 1 draws a frame with the headless
// renderer first, so every mesh has its GPU copy to delete too; the frame's pixels are
// waited for, as the window's present does, so the driver is not still drawing it
// while the scene goes.
void BM_Teardown5000(benchmark::State& state) {
  bool gl = state.range(0) != 0;
  std::filesystem::path dir = BenchFolder();
  std::string file = (dir / "teardown.svg").string();
  std::ofstream(file) << Artwork(5000);
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double cpuSeconds = 0;
  for (auto _ : state) {
    auto harness = std::make_unique<engine::EngineHarness>();
    std::unique_ptr<engine::RenderSystem> render;
    if (gl && !(render = engine::RenderSystem::CreateHeadless())) {
      state.SkipWithError("no headless GL");
      break;
    }
    ColoringCommands::StartOpen(file, eState::Basic);
    harness->RunUntil([&] {
      SVGManager* manager = SVGManager::InstanceOrNull();
      return manager && (manager->Phase() == SVGManager::LoadPhase::Ready || manager->Phase() == SVGManager::LoadPhase::Failed);
    }, 1000);
    if (render) {
      harness->Step();
      engine::Texture2D probe(1, 1, engine::TextureFormat::RGB24);
      probe.ReadPixels(engine::Rect(0, 0, 1, 1), 0, 0);
    }
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    harness->GetEngine().Scenes().UnloadAll();
    cpuSeconds += ThreadCpuSeconds() - cpuStart;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    render.reset();
    harness.reset();
  }
  // The main thread's CPU time: steadier than the wall time on a loaded machine.
  state.counters["cpu_ms"] = cpuSeconds * 1000.0 / std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["target_ms"] = 10;
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Teardown5000)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    bytes += static_cast<double>(mesh.CpuBytes());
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

// Peak memory of opening an artwork of N shapes above the empty process: a fresh
// process (this program run again, so no earlier run's heap is reused) starts its
// engine, draws a frame when a renderer is asked for, and takes its resident size as
// the empty figure; then it opens the artwork, runs 30 frames (the drawn ones upload
// every mesh) and reports the high-water mark. Argument 1: 0 without GL, 1 with the
// headless renderer drawing the 1080 x 1920 screen.
struct PeakFigures {
  double emptyMB = 0, peakMB = 0, shapes = 0;
};

bool ResetPeak() {
  // "5" resets the high-water mark to the current resident size.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

int PeakMemoryChild(int count, bool gl) {
  std::filesystem::path dir = BenchFolder();
  std::string file = (dir / ("peak_" + std::to_string(count) + ".svg")).string();
  std::ofstream(file) << Artwork(count);
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  int status = 0;
  {
    engine::EngineHarness harness;
    std::unique_ptr<engine::RenderSystem> render;
    if (gl && !(render = engine::RenderSystem::CreateHeadless())) status = 2;
    harness.RunFrames(3);
    double empty = StatusMegabytes("VmRSS:");
    if (status == 0 && !ResetPeak()) status = 3;
    if (status == 0 && !ColoringCommands::StartOpen(file, eState::Basic).empty()) status = 4;
    SVGManager* manager = SVGManager::InstanceOrNull();
    if (status == 0 && !harness.RunUntil([&] { return manager->Phase() == SVGManager::LoadPhase::Ready; }, 1000))
      status = 5;
    harness.RunFrames(30);
    if (status == 0)
      std::printf("%f %f %d\n", empty, StatusMegabytes("VmHWM:"), manager ? manager->shapeNameCount : 0);
  }
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
  return status;
}

bool RunPeakMemoryChild(int count, bool gl, PeakFigures& out) {
  std::vector<std::string> argv{"/proc/self/exe", "--peak-memory-child", std::to_string(count), gl ? "1" : "0"};
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  bool spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = -1;
  if (spawned) waitpid(pid, &status, 0);
  return spawned && status == 0 &&
         std::sscanf(text.c_str(), "%lf %lf %lf", &out.emptyMB, &out.peakMB, &out.shapes) == 3;
}

void BM_PeakMemory(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  bool gl = state.range(1) != 0;
  PeakFigures figures, small;
  for (auto _ : state) {
    if (!RunPeakMemoryChild(count, gl, figures) || !RunPeakMemoryChild(100, gl, small)) {
      state.SkipWithError(gl ? "the measuring process failed (no headless GL?)" : "the measuring process failed");
      return;
    }
  }
  state.counters["empty_MB"] = figures.emptyMB;
  state.counters["above_empty_MB"] = figures.peakMB - figures.emptyMB;
  // Per shape: the growth beyond a 100-shape artwork, so fixed costs of the part drop out.
  state.counters["per_shape_KB"] =
      (figures.peakMB - small.peakMB) * 1024.0 / std::max(1.0, figures.shapes - small.shapes);
  state.counters["shapes"] = figures.shapes;
  if (count == 2000) state.counters["target_MB"] = 25;
}
BENCHMARK(BM_PeakMemory)->Args({2000, 0})->Args({2000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-memory-child") == 0)
    return PeakMemoryChild(std::atoi(argv[2]), std::strcmp(argv[3], "1") == 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
