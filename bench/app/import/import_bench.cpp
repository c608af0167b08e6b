// Import speed. Aims: a 12-megapixel photo to a kept artwork at Medium in under 3 s
// (at most 300 numbered regions, none below the fillable radius), and an SVG of 2,000
// shapes imported in under 1 s. The photo is made here: soft shapes, a sky gradient
// and sensor noise, as a PNG and as a lossy WebP (what cameras and phones write).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <webp/encode.h>

#include "app/artwork-maker/artwork_outputs.h"
#include "app/import/ArtworkImport.h"
#include "engine/render/image_codec.h"

namespace {

// Paints each pixel in layers, so a later assignment covers an earlier one: sky, hills, sun,
// houses, then noise. The fixed seed and the row-by-row order of the noise draws give the same
// photo on every run of a build.
std::vector<uint8_t> PhotoPixels(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 6.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      double r = 90 + 120 * v, g = 140 + 60 * v, b = 230 - 80 * v;  // sky
      // The hill line waves between v = 0.52 and 0.68, since the sine moves it by 0.08 either side
      // of 0.6.
      if (v > 0.6 + 0.08 * std::sin(u * 9)) r = 60 + 40 * u, g = 120 + 50 * std::sin(u * 20), b = 50;  // hills
      double sun = std::hypot(u - 0.7, v - 0.25);
      if (sun < 0.08) r = 250, g = 210, b = 90;
      for (int k = 0; k < 5; ++k) {  // houses
        double cx = 0.12 + 0.17 * k;
        // Centres are 0.17 apart and half-widths 0.05, so houses never touch. The last, k = 4,
        // spans u from 0.75 to 0.85 with r = 240 and g = 160.
        if (std::fabs(u - cx) < 0.05 && v > 0.55 && v < 0.75) r = 180 + 15 * k, g = 80 + 20 * k, b = 60;
      }
      size_t i = (static_cast<size_t>(y) * width + x) * 3;
      // Noise can push a channel out of range (the sun's red is already 250), and converting such
      // a double to uint8_t is undefined, hence the clamp first.
      rgb[i] = static_cast<uint8_t>(std::clamp(r + noise(random), 0.0, 255.0));
      rgb[i + 1] = static_cast<uint8_t>(std::clamp(g + noise(random), 0.0, 255.0));
      rgb[i + 2] = static_cast<uint8_t>(std::clamp(b + noise(random), 0.0, 255.0));
    }
  }
  return rgb;
}

// The first call builds the pixels and both encodings, whichever is asked for; later calls only
// pick one. The pixels must stay declared first, as both encoders read them. The returned
// reference lasts until the program exits.
const std::vector<uint8_t>& Photo(bool webp) {
  static const std::vector<uint8_t> pixels = PhotoPixels(4000, 3000);
  static const std::vector<uint8_t> png = engine::ImageCodec::EncodePng(pixels, 4000, 3000, 3);
  static const std::vector<uint8_t> lossy = [] {
    uint8_t* out = nullptr;
    size_t size = WebPEncodeRGB(pixels.data(), 4000, 3000, 4000 * 3, 85, &out);
    // The encoder allocates the output itself, so the bytes are copied into a vector before
    // WebPFree releases them.
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
  }();
  return webp ? lossy : png;
}

// Imports bytes at medium detail into outcome; false, the benchmark skipped with the
// import's message, when it fails.
bool Import(const std::vector<uint8_t>& bytes, ArtworkImport::Outcome& outcome, benchmark::State& state) {
  outcome = ArtworkImport::Run(bytes, ArtworkImport::Detail::Medium);
  if (!outcome.ok) state.SkipWithError(outcome.message.c_str());
  return outcome.ok;
}

void Keep(const ArtworkImport::Outcome& outcome, benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "numbrush_import_bench").string();
  std::string error;
  if (!artwork::ArtworkOutputs::Write(outcome.document, folder, "photo", error)) state.SkipWithError(error.c_str());
}

// The photo is fetched before the loop, which keeps its making and encoding out of the timing;
// import and writing are both timed. The counters describe the last import.
void BM_PhotoToKeptArtwork(benchmark::State& state) {
  bool webp = state.range(0) == 1;
  const std::vector<uint8_t>& bytes = Photo(webp);
  ArtworkImport::Outcome outcome;
  for (auto _ : state) {
    // SkipWithError does not leave the loop by itself, and a failed outcome must not reach Keep.
    if (!Import(bytes, outcome, state)) break;
    Keep(outcome, state);
  }
  state.SetLabel(webp ? "12 MP WebP, medium" : "12 MP PNG, medium");
  state.counters["regions"] = outcome.regions;
  state.counters["colours"] = outcome.colors;
  state.counters["under_radius"] = outcome.underRadius;
}
BENCHMARK(BM_PhotoToKeptArtwork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000 overlapping circles and rounded rectangles in 30 colours.
std::string Svg2000() {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> at(0, 1000), size(8, 60);
  std::uniform_int_distribution<int> colour(0, 29);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
  char line[256];
  for (int i = 0; i < 2000; ++i) {
    int c = colour(random);
    // The multipliers spread the colour index over the channels, wrapping at 256: c = 1 gives 53,
    // 137, 241, so #3589F1. Red differs for all 30 indices.
    std::snprintf(line, sizeof line, "#%02X%02X%02X", (c * 53) % 256, (c * 97 + 40) % 256, (c * 151 + 90) % 256);
    // Copied out because the shape is formatted into the same buffer, which must not also be its
    // source.
    std::string fill = line;
    if (i % 2 == 0)
      std::snprintf(line, sizeof line, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/>\n", at(random), at(random),
                    size(random), fill.c_str());
    else
      std::snprintf(line, sizeof line, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"4\" fill=\"%s\"/>\n",
                    at(random), at(random), size(random), size(random), fill.c_str());
    svg += line;
  }
  return svg + "</svg>\n";
}

// Times the import alone: the text is made before the loop, and nothing is written to disk.
void BM_Svg2000Shapes(benchmark::State& state) {
  std::string text = Svg2000();
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ArtworkImport::Outcome outcome;
  for (auto _ : state)
    if (!Import(bytes, outcome, state)) break;
  state.counters["regions"] = outcome.regions;
  state.counters["under_radius"] = outcome.underRadius;
}
BENCHMARK(BM_Svg2000Shapes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
