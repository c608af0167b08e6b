// Opening an artwork of N shapes: from the start of the build to OnShapesLoaded (the
// walk, one tessellation, one mesh and one collider per shape, the line art), and the
// process's memory. The artwork is generated: N groups on a grid over a 512 x 512 view
// box, each a rounded shape (curves and lines) in one of 40 colours with its number
// marker, and a line-art layer outlining every shape.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/Automation/ColoringCommands.h"
#include "app/Managers/SVGManager.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace {

std::string Artwork(int count) {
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
    int c = (i * 7) % 40;
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%02X%02X%02X", 40 + c * 5, 200 - c * 4, 90 + (c * 13) % 150);
    colors << "<g><path d=\"" << d.str() << "\" fill=\"" << fill << "\"/><rect x=\"" << x + m - cell * 0.1f
           << "\" y=\"" << y + m - cell * 0.1f << "\" width=\"" << cell * 0.2f << "\" height=\"" << cell * 0.2f
           << "\" fill=\"#FF00FF\"/></g>\n";
    lines << "<path d=\"" << d.str() << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n<g>\n" + colors.str() + "</g>\n<g>\n" +
         lines.str() + "</g>\n</svg>\n";
}

double StatusMegabytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  return 0;
}

void BM_OpenArtwork(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("numbrush_bench_coloring_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / ("bench_" + std::to_string(count) + ".svg")).string();
  std::ofstream(file) << Artwork(count);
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
    state.counters["rss_MB"] = StatusMegabytes("VmRSS:");
  }
  state.counters["peak_MB"] = StatusMegabytes("VmHWM:");
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenArtwork)->Arg(100)->Arg(1000)->Arg(2000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
