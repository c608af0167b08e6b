// Finishing a 2,000-shape artwork: the 756 x 756 share picture (composition, capture,
// PNG encoding and the share.png write), and the actions screen's replay, timed per
// step (one shape added and the preview re-rendered at 256 x 256), with the resident
// memory before the replay and after it has ended; and its time-lapse (MP4 and WebP).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/automation/FinishingCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/UIPrefabs.h"
#include "app/artwork/MergedShapes.h"
#include "app/previews/PreviewCamera.h"
#include "app/artwork/SVGUtils.h"
#include "app/finishing/ResetScreen.h"
#include "app/finishing/TimeLapse.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/finishing/WaterMark.h"
#include "bench/support/process_memory.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/render_layers.h"
#include "engine/render/render_system.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "engine/vector/svg_parser.h"

namespace {

constexpr int kColumns = 50, kRows = 40;  // 2,000 shapes
const char* const kName = "grid2000.svg";

std::string Artwork() {
  std::ostringstream svg;
  const char* colours[] = {"#CC3333", "#33CC66", "#3366CC", "#FFCC33", "#9944AA"};
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><g>\n";
  float w = 512.0f / kColumns, h = 512.0f / kRows;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      svg << "<g><rect x=\"" << c * w << "\" y=\"" << r * h << "\" width=\"" << w << "\" height=\"" << h
          << "\" fill=\"" << colours[(r * 7 + c) % 5] << "\"/><rect x=\"" << c * w + w / 3 << "\" y=\""
          << r * h + h / 3 << "\" width=\"2\" height=\"2\" fill=\"#FF00FF\"/></g>\n";
  svg << "</g>\n<g><g/><g>";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      svg << "<rect x=\"" << c * w << "\" y=\"" << r * h << "\" width=\"" << w << "\" height=\"" << h
          << "\" fill=\"none\" stroke=\"#222\" stroke-width=\"1\"/>";
  svg << "</g></g>\n</svg>\n";
  return svg.str();
}

long ResidentKiB() { return static_cast<long>(bench::StatusMegabytes("VmRSS:") * 1024.0); }

class Session {
 public:
  explicit Session(int filled = kColumns * kRows) {
    dir = std::filesystem::temp_directory_path() / ("numbrush_bench_finishing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::Configure({dir.string(), (dir / "config").string(), ""});
    engine::PlayerPrefs::Open((dir / "config").string());
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Screen::SetSize(1080, 1920);
    harness = std::make_unique<engine::EngineHarness>();
    render = engine::RenderSystem::CreateHeadless();
    // As in headless runs, the screen is drawn only when asked: what is timed is the
    // off-screen work, not the interface frame the window draws anyway.
    if (render) render->SetScreenOnDemand(true);
    UIPrefabs::Register();
    SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(kName, false), Artwork());
    PlayerArtworkData record;
    for (int i = 0; i < filled; ++i) record.coloredShapes.push_back(i);
    record.isCompleted = true;
    SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName(kName, false));
  }
  ~Session() {
    render.reset();
    harness.reset();
    engine::PlayerPrefs::Close();
    std::error_code error;
    std::filesystem::remove_all(dir, error);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::RenderSystem> render;
};

void BM_ComposeSharePicture(benchmark::State& state) {
  Session session;
  if (!session.render) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  WaterMark* mark = WaterMark::FindOrCreate();
  std::string text = *SVG::Utils::GetSvgData(kName);
  for (auto _ : state) {
    // Parsing belongs to the caller (the engine hands WaterMark a parsed scene).
    state.PauseTiming();
    engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(text);
    state.ResumeTiming();
    int before = mark->capturesDone;
    mark->ShareImage(*parsed.scene, kName, false);
    session.harness->RunUntil([&] { return mark->capturesDone > before; }, 20);
  }
  state.counters["png_bytes"] = static_cast<double>(mark->lastPng.size());
}
BENCHMARK(BM_ComposeSharePicture)->Unit(benchmark::kMillisecond)->Iterations(10);

struct ReplayFigures {
  int steps = 0;
  double totalMs = 0, worstMs = 0;
  long rssBefore = 0, rssAfter = 0;
};

// The time-lapse of the finished 2,000-shape artwork: 2,000 steps grouped into 100
// frames, rendered at 756 x 756 and encoded as H.264 MP4 and animated WebP. Wall time
// is the whole export; encode_s is the time inside the two encoders.
void BM_TimeLapseOfTwoThousandShapes(benchmark::State& state) {
  Session session;
  if (!session.render) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  GalleryManager::Instance()->SetState(eState::Basic);
  TimeLapse* recorder = TimeLapse::FindOrCreate();
  auto wallpaper = std::make_shared<HDWallpaper>();
  wallpaper->wallpaper_image = std::string("file:///") + kName;
  std::string out = (session.dir / "timelapse").string();
  for (auto _ : state) {
    recorder->Export(wallpaper, out);
    session.harness->RunUntil([&] { return !recorder->Busy(); }, 5000);
  }
  if (!recorder->last.ok) state.SkipWithError(recorder->last.message.c_str());
  state.counters["mp4_bytes"] = static_cast<double>(recorder->last.mp4Bytes);
  state.counters["webp_bytes"] = static_cast<double>(recorder->last.webpBytes);
  state.counters["encode_s"] = recorder->last.encodeSeconds;
  state.counters["frames_drawn"] = recorder->last.framesRendered;
}
BENCHMARK(BM_TimeLapseOfTwoThousandShapes)->Unit(benchmark::kMillisecond)->Iterations(2);

// One replay of the whole artwork on the actions screen, each step timed.
ReplayFigures Replay(Session& session) {
  ReplayFigures figures;
  ResetScreen* screen = nullptr;
  FinishingCommands::OpenActions(kName, &screen);
  if (!screen) return figures;
  engine::Ref<ResetScreen> ref = screen->GetRef<ResetScreen>();
  session.harness->RunFrames(2);
  figures.rssBefore = ResidentKiB();
  session.harness->StepSeconds(ResetScreen::kReplayStartDelay);
  while (ref && ref->IsReplaying()) {
    int shown = ref->ReplayStepsShown();
    auto start = std::chrono::steady_clock::now();
    session.harness->StepSeconds(ResetScreen::kReplayStepSeconds);  // the step and its render
    session.harness->StepSeconds(0.0);                              // the render's read-back frame
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ref->ReplayStepsShown() > shown) {
      ++figures.steps;
      figures.totalMs += ms;
      figures.worstMs = std::max(figures.worstMs, ms);
    }
  }
  session.harness->RunFrames(3);
  figures.rssAfter = ResidentKiB();
  if (ref) ref->OnBack();
  session.harness->RunFrames(30);
  return figures;
}

// The whole replay of a 2,000-shape artwork with 200 filled shapes: every step renders
// the 2,000 line meshes and the fills so far; memory before the screen opens and after
// the replay has ended.
void BM_ReplayOfTwoHundredSteps(benchmark::State& state) {
  Session session(200);
  if (!session.render) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  GalleryManager::Instance()->SetState(eState::Basic);
  ReplayFigures figures;
  for (auto _ : state) figures = Replay(session);
  state.counters["steps"] = figures.steps;
  state.counters["mean_step_ms"] = figures.steps ? figures.totalMs / figures.steps : 0;
  state.counters["worst_step_ms"] = figures.worstMs;
  state.counters["rss_before_kib"] = static_cast<double>(figures.rssBefore);
  state.counters["rss_after_kib"] = static_cast<double>(figures.rssAfter);
}
BENCHMARK(BM_ReplayOfTwoHundredSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The last step of a 2,000-shape replay: the stage already holds the line art and 1,999
// fills; one more shape is built and the preview rendered and read back at 256 x 256,
// the same calls the replay makes.
void BM_LastReplayStep(benchmark::State& state) {
  Session session(0);
  if (!session.render) {
    state.SkipWithError("no headless OpenGL");
    return;
  }
  engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(*SVG::Utils::GetSvgData(kName));
  engine::vector::SceneInfo& scene = *parsed.scene;
  const auto options = SVGUtils::GetNormalTesselationOptions();
  engine::GameObject* stage = engine::GameObject::Create("imageParent");
  stage->SetPosition({10, 20, 0});
  std::vector<engine::vector::Shape*> lines, shapes;
  engine::vector::SceneNode& lineLayer = *scene.scene.root->children[1];
  SVGUtils::GetLines(lineLayer, lines, 1.4f);
  MergedShapes lineArt(stage, "Lines", {0, 0, 0.5f}, GalleryManager::Instance()->svgMat);
  for (auto* line : lines) lineArt.Add(*line, SVGUtils::LinePlacement(lineLayer), options);
  lineArt.Rebuild();
  SVGUtils::GetShapes(*scene.scene.root->children[0], shapes);
  MergedShapes fills(stage, "Fills", {0, 0, 0}, GalleryManager::Instance()->svgMat);
  for (size_t i = 0; i + 1 < shapes.size(); ++i) fills.Add(*shapes[i], scene.scene.root->transform, options);
  fills.Rebuild();
  engine::RenderLayers::SetLayerRecursively(*stage, engine::RenderLayers::OffScreen);
  PreviewCamera camera(nullptr, ResetScreen::kPreviewSize);
  camera.Frame(stage->Position(), scene.viewBox);
  camera.SetActive(true);
  session.harness->RunFrames(3);  // first uploads
  size_t last = 0;
  for (auto _ : state) {
    last = fills.Add(*shapes.back(), scene.scene.root->transform, options);
    fills.Rebuild();
    session.harness->Step();  // the camera draws the stage
    benchmark::DoNotOptimize(camera.ReadBack(ResetScreen::kPreviewSize));
    state.PauseTiming();
    fills.SetShown(last, false);
    state.ResumeTiming();
  }
  state.counters["shapes"] = static_cast<double>(fills.Count() + lineArt.Count());
  engine::GameObject::Destroy(stage);
}
BENCHMARK(BM_LastReplayStep)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
