// Conversion speed: the pole search per shape, a synthetic 1,000-shape illustration
// (aim: under 1 s), and the corpus's median-sized and largest files (skipped without
// the corpus).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/pole_search.h"
#include "app/artwork-maker/text_file.h"
#include "app/artwork-maker/svg_importer.h"

namespace {

using namespace artwork;

// Builds a region of two rings centred on (256, 256). The outer radius swings seven times a turn
// between 0.4 and 1.0 of `radius`, while the hole stays at 0.2. With radius 200, outer points lie
// 80 to 200 from the centre and hole points at 40, so the hole remains inside the flower.
Region Flower(int points, double radius) {
  Ring outer, hole;
  for (int i = 0; i < points; ++i) {
    double a = 2 * std::numbers::pi * i / points;
    double r = radius * (0.7 + 0.3 * std::sin(a * 7));
    outer.push_back({256 + r * std::cos(a), 256 + r * std::sin(a)});
    // The negated angle makes the hole run the opposite way round from the outer ring.
    hole.push_back({256 + 0.2 * radius * std::cos(-a), 256 + 0.2 * radius * std::sin(-a)});
  }
  return Region{{outer, hole}};
}

// The argument is the number of points per ring, so 256 gives a region of 512 points. The region
// is made before the loop to keep its construction out of the timing.
void BM_PoleSearch(benchmark::State& state) {
  Region region = Flower(static_cast<int>(state.range(0)), 200);
  for (auto _ : state) benchmark::DoNotOptimize(PoleSearch::Find(region));
}
BENCHMARK(BM_PoleSearch)->Arg(16)->Arg(64)->Arg(256);

// 1,000 overlapping shapes in 24 colours, as an illustration written by a drawing tool.
std::string SyntheticIllustration(int count) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">";
  // A fixed seed gives the same drawing on each run, so timings stay comparable. The unsigned
  // multiplication wraps modulo 2^32, and the shift drops the low bits, which repeat with short
  // periods in such a generator.
  uint32_t x = 12345;
  auto next = [&]() { return (x = x * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < count; ++i) {
    double cx = next() % 1000, cy = next() % 1000, r = 8 + next() % 40;
    int colour = static_cast<int>(next() % 24);
    char fill[8];
    // For colours 0 to 23 red runs from 40 to 224, green from 200 down to 62, and blue stays
    // within 90 to 239. Each therefore takes two hex digits, and "#", six digits and the
    // terminator fill the eight bytes exactly.
    std::snprintf(fill, sizeof fill, "#%02X%02X%02X", 40 + colour * 8, 200 - colour * 6, 90 + (colour * 37) % 150);
    svg += "<g transform=\"translate(" + std::to_string(cx) + " " + std::to_string(cy) + ")\"><circle r=\"" +
           std::to_string(r) + "\" fill=\"" + fill + "\"/></g>";
  }
  return svg + "</svg>";
}

void Convert(const std::string& text) {
  ImportResult imported = SvgImporter::Import(text);
  BuildOptions options;
  options.planar.minRegionArea = 4.0;
  options.planar.minRegionWidth = 0.6;
  // Build takes over the shapes and gradients, so each call has to import the text afresh.
  ArtworkDocument doc = ArtworkBuilder::Build(std::move(imported.shapes), std::move(imported.gradients), options);
  benchmark::DoNotOptimize(ArtworkWriter::Write(doc));
}

void BM_Convert1000Shapes(benchmark::State& state) {
  std::string text = SyntheticIllustration(1000);
  for (auto _ : state) Convert(text);
}
BENCHMARK(BM_Convert1000Shapes)->Unit(benchmark::kMillisecond);

std::vector<std::filesystem::path> CorpusBySize() {
  std::vector<std::filesystem::path> files;
  std::filesystem::path corpus = std::filesystem::path(NUMBRUSH_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!std::filesystem::is_directory(corpus)) return files;
  for (const auto& e : std::filesystem::directory_iterator(corpus))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // Ascending order by size is what ConvertCorpusFile relies on when it picks by position.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::filesystem::file_size(a) < std::filesystem::file_size(b);
  });
  return files;
}

void ConvertCorpusFile(benchmark::State& state, bool largest) {
  std::vector<std::filesystem::path> files = CorpusBySize();
  if (files.empty()) {
    state.SkipWithError("no SVG corpus beside the repository");
    return;
  }
  // With five files the median is index 2. With four it is also index 2, the larger of the middle
  // pair.
  std::filesystem::path file = largest ? files.back() : files[files.size() / 2];
  std::string text = TextFile::Read(file.string()).value_or("");
  state.SetLabel(file.filename().string());
  for (auto _ : state) Convert(text);
}
void BM_ConvertCorpusMedian(benchmark::State& state) { ConvertCorpusFile(state, false); }
void BM_ConvertCorpusLargest(benchmark::State& state) { ConvertCorpusFile(state, true); }
BENCHMARK(BM_ConvertCorpusMedian)->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the library from repeating the largest conversion to fill its minimum
// time.
BENCHMARK(BM_ConvertCorpusLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
