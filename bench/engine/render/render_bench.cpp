// Renderer benchmarks on this machine's GL (llvmpipe here):
//  - a frame of 2,000 shapes at 1080 x 1920 with 4x MSAA (the coloring scene's load),
//    while panning and standing still;
//  - a 256 x 256 capture with read-back (a gallery preview);
//  - whole-process numbrush-render against rsvg-convert over the corpus, as the
//    median ratio of their times (needs ../shared/corpus and librsvg2-bin).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "tools/render/svg_picture.h"

extern char** environ;

namespace {

using namespace engine;

std::shared_ptr<Mesh> Blob(std::mt19937& random, float radius) {
  std::uniform_real_distribution<float> jitter(0.7f, 1.0f);
  const int sides = 24;
  std::vector<Vector3> points{{0, 0, 0}};
  std::vector<uint32_t> triangles;
  for (int i = 0; i < sides; ++i) {
    float a = 6.2831853f * i / sides, r = radius * jitter(random);
    points.push_back({r * std::cos(a), r * std::sin(a), 0});
    triangles.insert(triangles.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % sides)});
  }
  auto mesh = Mesh::Create();
  mesh->SetColors(std::vector<Color>(points.size(), Color::White()));
  mesh->SetVertices(std::move(points));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// A picture of 2,000 shapes over a 10 x 17.8 world-unit view, each with its own
// mesh, sharing three materials and tinted per shape, as the coloring scene draws.
void BM_Frame2000Shapes(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Settings::Set("render.msaa", "4");
  ManualClock clock;
  Engine engine(clock);
  auto render = RenderSystem::CreateHeadless();
  if (!render) {
    state.SkipWithError("no headless GL");
    return;
  }
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->orthographicSize = 8.9f;
  camera->backgroundColor = Color::White();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-5, 5), y(-8.9f, 8.9f), size(0.15f, 0.6f), channel(0, 1);
  auto solid = Material::Create(ShaderKind::Solid), checkered = Material::Create(ShaderKind::Checkered);
  for (int i = 0; i < 2000; ++i) {
    GameObject* shape = GameObject::Create("shape_" + std::to_string(i));
    shape->SetLocalPosition({x(random), y(random), 0});
    auto* renderer = shape->AddComponent<MeshRenderer>();
    renderer->SetMesh(Blob(random, size(random)));
    renderer->SetSharedMaterial(i % 10 == 0 ? checkered : solid);
    renderer->tint = Color(channel(random), channel(random), channel(random));
  }
  Texture2D probe(1, 1, TextureFormat::RGB24);
  bool pan = state.range(0) != 0;
  if (state.range(0) == 2) render->CacheWhileMoving(camera);  // as the coloring camera does while panning
  int frame = 0, skipped = 0;
  for (auto _ : state) {
    // A pan moves the camera by a few pixels every frame, so every frame draws; idle
    // frames change nothing and are skipped.
    if (pan) camera->Object()->SetLocalPosition({(frame++ % 2) * 0.02f, 0, 0});
    clock.Advance(1.0 / 60.0);
    engine.Step();
    probe.ReadPixels(Rect(0, 0, 1, 1), 0, 0);  // waits for the GPU to finish the frame
    skipped += render->LastFrameSkipped() ? 1 : 0;
  }
  state.counters["draws"] = render->LastDrawCount();
  state.counters["skipped_frames"] = skipped;
  state.counters["cache_draws"] = render->CacheDrawCount();
  state.counters["target_ms"] = pan ? 16.7 : 0.5;
  render.reset();
  Screen::Reset();
  Settings::Clear();
}
// Argument 1: panning (target 16.7 ms); 2: panning from the moving camera's cached
// picture; 0: idle (the picture stands still).
BENCHMARK(BM_Frame2000Shapes)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A preview capture: 300 shapes into a 256 x 256 4x MSAA render texture, read back
// into a 24-bit texture and encoded as PNG.
void BM_Capture256(benchmark::State& state) {
  ManualClock clock;
  Engine engine(clock);
  auto render = RenderSystem::CreateHeadless();
  if (!render) {
    state.SkipWithError("no headless GL");
    return;
  }
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->orthographicSize = 3;
  camera->SetTargetTexture(RenderTexture::Create(256, 256, 4));
  std::mt19937 random(3);
  std::uniform_real_distribution<float> p(-3, 3), channel(0, 1);
  auto solid = Material::Create(ShaderKind::Solid);
  for (int i = 0; i < 300; ++i) {
    GameObject* shape = GameObject::Create("shape");
    shape->SetLocalPosition({p(random), p(random), 0});
    auto* renderer = shape->AddComponent<MeshRenderer>();
    renderer->SetMesh(Blob(random, 0.3f));
    renderer->SetSharedMaterial(solid);
    renderer->tint = Color(channel(random), channel(random), channel(random));
  }
  size_t bytes = 0;
  for (auto _ : state) {
    render->RenderCamera(*camera);
    Texture2D texture(256, 256, TextureFormat::RGB24);
    RenderTexture::SetActive(camera->TargetTexture().get());
    texture.ReadPixels(Rect(0, 0, 256, 256), 0, 0);
    RenderTexture::SetActive(nullptr);
    bytes = texture.EncodeToPNG().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_Capture256)->Unit(benchmark::kMillisecond);

double RunSeconds(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median over the corpus of (rsvg-convert time / numbrush-render time); above 1 means
// ours is faster. Each file's time is the best of three runs of each program.
void BM_ProcessVersusRsvg(benchmark::State& state) {
  namespace fs = std::filesystem;
  int size = int(state.range(0));
  fs::path corpus = fs::path(NUMBRUSH_SOURCE_DIR) / "../shared/corpus";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(corpus, ec))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  if (files.empty()) {
    state.SkipWithError("../shared/corpus is absent");
    return;
  }
  std::sort(files.begin(), files.end());
  std::string tool = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush-render";
  fs::path out = fs::temp_directory_path() / "numbrush-bench-render.png";
  std::vector<double> ratios;
  double oursTotal = 0, theirsTotal = 0;
  for (auto _ : state) {
    for (const fs::path& file : files) {
      double ours = 1e9, theirs = 1e9;
      for (int run = 0; run < 3; ++run) {
        double a = RunSeconds({tool, file.string(), out.string(), "--size", std::to_string(size)});
        double b = RunSeconds({"rsvg-convert", "-w", std::to_string(size), "-h", std::to_string(size), "-a", "-o",
                               out.string(), file.string()});
        if (a < 0 || b < 0) break;
        ours = std::min(ours, a);
        theirs = std::min(theirs, b);
      }
      if (ours >= 1e9 || theirs >= 1e9) continue;
      ratios.push_back(theirs / ours);
      oursTotal += ours;
      theirsTotal += theirs;
    }
  }
  fs::remove(out, ec);
  if (ratios.empty()) {
    state.SkipWithError("neither tool ran (is librsvg2-bin installed?)");
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["median_rsvg_over_ours"] = ratios[ratios.size() / 2];
  state.counters["ours_ms_per_file"] = oursTotal * 1000 / double(ratios.size());
  state.counters["rsvg_ms_per_file"] = theirsTotal * 1000 / double(ratios.size());
  state.counters["files"] = double(ratios.size());
}
BENCHMARK(BM_ProcessVersusRsvg)->Arg(256)->Arg(756)->Iterations(1)->Unit(benchmark::kSecond);

// The same work in one process after start-up (parse, tessellate, draw with the tool's
// default renderer, encode), per file; the ratio uses the rsvg-convert process times measured here too.
void BM_WarmRenderVersusRsvg(benchmark::State& state) {
  namespace fs = std::filesystem;
  int size = int(state.range(0));
  fs::path corpus = fs::path(NUMBRUSH_SOURCE_DIR) / "../shared/corpus";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(corpus, ec))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  render_tools::SvgPicture renderer;
  std::string error;
  if (files.empty() || !renderer.Open(error)) {
    state.SkipWithError(files.empty() ? "../shared/corpus is absent" : ("the renderer did not start: " + error).c_str());
    return;
  }
  vector::TessellationOptions options;
  render_tools::OptionsByName("normal", options);
  fs::path out = fs::temp_directory_path() / "numbrush-bench-render.png";
  std::vector<double> ratios, ours;
  for (auto _ : state) {
    for (const fs::path& file : files) {
      std::string text;
      render_tools::ReadFile(file.string(), text);
      render_tools::Picture picture;
      renderer.Render(text, size, options, 2, picture, error);  // warms this file's shaders and caches
      double best = 1e9;
      for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (!renderer.Render(text, size, options, 2, picture, error)) break;
        benchmark::DoNotOptimize(render_tools::EncodePicture(picture).size());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      double theirs = 1e9;
      for (int run = 0; run < 3; ++run) {
        double t = RunSeconds({"rsvg-convert", "-w", std::to_string(size), "-h", std::to_string(size), "-a", "-o",
                               out.string(), file.string()});
        if (t < 0) break;
        theirs = std::min(theirs, t);
      }
      if (best >= 1e9 || theirs >= 1e9) continue;
      ratios.push_back(theirs / best);
      ours.push_back(best);
    }
  }
  fs::remove(out, ec);
  if (ratios.empty()) {
    state.SkipWithError("nothing compared (is librsvg2-bin installed?)");
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(ours.begin(), ours.end());
  state.counters["median_rsvg_over_ours"] = ratios[ratios.size() / 2];
  state.counters["ours_median_ms"] = ours[ours.size() / 2] * 1000;
  state.counters["files"] = double(ratios.size());
}
BENCHMARK(BM_WarmRenderVersusRsvg)->Arg(256)->Arg(756)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
