// A press on a 5,000-shape artwork: the ray and sphere query, the fill with its
// progress save (data folder on the disk, and in memory where /dev/shm exists, which
// leaves out the disk flush), and a pinch frame that re-tests every number label.
// Also the CPU of whole frames on a 2,000-shape artwork (no GL: what the engine and
// the game do per frame): idle (target under 0.5 ms) and while a finger pans
// (target under 1 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "app/automation/ColoringCommands.h"
#include "app/coloring/NumbersManager.h"
#include "app/coloring/SVGManager.h"
#include "app/coloring/ColliderPointerInput.h"
#include "app/coloring/ColoringCamera.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/core/screen.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace {

constexpr int kColumns = 100, kRows = 50;  // 5,000 shapes, each with a label

std::string Artwork(int rows) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 500\"><g>\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c)
      svg << "<g><rect x=\"" << c * 10 << "\" y=\"" << r * 10 << "\" width=\"9\" height=\"9\" fill=\"#CC3333\"/>"
          << "<rect x=\"" << c * 10 + 3 << "\" y=\"" << r * 10 + 3 << "\" width=\"3\" height=\"3\" fill=\"#FF00FF\"/></g>\n";
  svg << "</g><g/></svg>\n";
  return svg.str();
}

// One opened artwork in a data folder of its own, for the length of one benchmark.
class Session {
 public:
  explicit Session(const std::filesystem::path& base, int rows = kRows) {
    static int counter = 0;
    dir = base / ("numbrush_bench_play_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    engine::Application::Configure({dir.string(), (dir / "config").string(), ""});
    engine::PlayerPrefs::Open((dir / "config").string());
    engine::Screen::SetSize(1080, 1920);
    harness = std::make_unique<engine::EngineHarness>();
    input = std::make_unique<engine::InputSystem>();
    std::ofstream(dir / "grid.svg") << Artwork(rows);
    PlayerArtworkData record;  // one colour, no variants: every shape takes the press
    for (int i = 0; i < kColumns * rows; ++i) {
      record.randomizedOrderList.push_back(i);
      record.randomizardColorList.push_back({0.8f, 0.2f, 0.2f, 1});
    }
    SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName("grid.svg", false));
    engine::LogCapture quiet;
    ColoringCommands::StartOpen((dir / "grid.svg").string(), eState::Basic);
    harness->RunUntil([] {
      SVGManager* m = SVGManager::InstanceOrNull();
      return m && m->Phase() == SVGManager::LoadPhase::Ready;
    });
    manager = SVGManager::InstanceOrNull();
  }
  ~Session() {
    input.reset();
    harness.reset();
    engine::PlayerPrefs::Close();
    std::error_code error;
    std::filesystem::remove_all(dir, error);
  }
  // The screen point of shape i's centre at the full view.
  engine::Vector2 ScreenOf(int i) {
    const ShapeColorObject& r = manager->scObjects[static_cast<size_t>(i)];
    engine::Vector3 s = manager->cam->cam->WorldToScreenPoint(r.center);
    return {s.x, s.y};
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::InputSystem> input;
  SVGManager* manager = nullptr;
};

void BM_PressQuery(benchmark::State& state) {
  Session session(std::filesystem::temp_directory_path());
  engine::Camera& camera = *session.manager->cam->cam;
  engine::PhysicsWorld& world = engine::PhysicsWorld::Default();
  std::vector<engine::RaycastHit> hits;
  int i = 0;
  for (auto _ : state) {
    engine::Ray ray = ColliderPointerInput::ScreenRay(camera, session.ScreenOf(i));
    engine::RaycastHit hit;
    bool any = world.Raycast(ray, hit);
    world.SphereCastAll(ray, 0.025f * camera.orthographicSize, engine::PhysicsWorld::kInfinity,
                        engine::PhysicsWorld::kDefaultRaycastLayers, hits);
    benchmark::DoNotOptimize(any);
    benchmark::DoNotOptimize(hits.data());
    i = (i + 37) % (kColumns * kRows);
  }
  state.counters["touched"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_PressQuery)->Unit(benchmark::kMicrosecond);

// Query, fill (look, label, bookkeeping) and the synchronous progress save.
void PressFill(benchmark::State& state, const std::filesystem::path& base) {
  if (!std::filesystem::is_directory(base)) {
    state.SkipWithError("no such folder for the data");
    return;
  }
  Session session(base);
  int i = 0;
  for (auto _ : state) {
    bool filled = session.manager->TryFillAt(session.ScreenOf(i));
    if (!filled) state.SkipWithError("a press filled nothing");
    i += 1;
  }
  session.harness->Step();
}
void BM_PressFillSaveDisk(benchmark::State& state) { PressFill(state, std::filesystem::temp_directory_path()); }
void BM_PressFillSaveMemory(benchmark::State& state) { PressFill(state, "/dev/shm"); }
BENCHMARK(BM_PressFillSaveDisk)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_PressFillSaveMemory)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3)->ReportAggregatesOnly();

// The press and the fill without the save: the record's file name is made one that
// the data folder refuses, so the save returns before encoding anything.
void BM_PressFillNoSave(benchmark::State& state) {
  Session session(std::filesystem::temp_directory_path());
  session.manager->svgFileName = "../refused";
  engine::LogCapture quiet;
  int i = 0;
  for (auto _ : state) {
    if (!session.manager->TryFillAt(session.ScreenOf(i))) state.SkipWithError("a press filled nothing");
    i += 1;
  }
  session.harness->Step();
}
BENCHMARK(BM_PressFillNoSave)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3)->ReportAggregatesOnly();

// The progress record of a 5,000-shape artwork half filled, encoded as the save does.
void BM_ProgressEncode(benchmark::State& state) {
  PlayerArtworkData record;
  for (int i = 0; i < 2500; ++i) record.coloredShapes.push_back(i);
  for (int i = 0; i < kColumns * kRows; ++i) {
    record.randomizedOrderList.push_back(i);
    record.randomizardColorList.push_back({0.8f, 0.2f, 0.2f, 1});
  }
  for (auto _ : state) benchmark::DoNotOptimize(SVG::Utils::EncodeProgress(record));
}
BENCHMARK(BM_ProgressEncode)->Unit(benchmark::kMicrosecond);

// A pinch frame: the zoom step twice (both fingers) and every label shown or hidden.
void BM_PinchFrameLabels(benchmark::State& state) {
  Session session(std::filesystem::temp_directory_path());
  ColoringCamera& camera = *session.manager->cam;
  NumbersManager& labels = *NumbersManager::InstanceOrNull();
  bool in = true;
  for (auto _ : state) {
    camera.ZoomOrthoCamera({0, 0, 0}, in ? 1.5f : -1.5f);
    camera.ZoomOrthoCamera({0, 0, 0}, in ? 1.5f : -1.5f);
    labels.UpdateNumbersAppearance(camera.GetCameraPixelWidth());
    in = !in;
  }
  state.counters["labels"] = static_cast<double>(labels.numbersGO.size());
}
BENCHMARK(BM_PinchFrameLabels)->Unit(benchmark::kMicrosecond);

// The frames run with a headless renderer that draws the screen only on request, as
// the headless runner does, so the figure is the CPU side of a frame.
std::unique_ptr<engine::RenderSystem> QuietRenderer() {
  auto render = engine::RenderSystem::CreateHeadless();
  if (render) render->SetScreenOnDemand(true);
  return render;
}

// A frame with nothing happening, on 2,000 shapes.
void BM_IdleFrame2000(benchmark::State& state) {
  Session session(std::filesystem::temp_directory_path(), 20);
  auto render = QuietRenderer();
  session.harness->RunFrames(30);
  for (auto _ : state) session.harness->Step();
  state.counters["shapes"] = static_cast<double>(session.manager->scObjects.size());
  state.counters["target_ms"] = 0.5;
}
BENCHMARK(BM_IdleFrame2000)->Unit(benchmark::kMillisecond);

// A frame while one finger drags the picture back and forth, on 2,000 shapes;
// argument 1 draws the 1080 x 1920 screen every frame, as the window does (the CPU
// column is then the main thread's share: the walk, the signature, the GL calls);
// argument 2 also waits for each frame's pixels, as the window's present does (a
// headless context is never presented, so without it the driver may put the
// drawing off), so the wall column is the whole frame.
void BM_PanFrame2000(benchmark::State& state) {
  Session session(std::filesystem::temp_directory_path(), 20);
  auto render = QuietRenderer();
  if (render && state.range(0) != 0) render->SetScreenOnDemand(false);
  bool wait = state.range(0) == 2;
  engine::Texture2D probe(1, 1, engine::TextureFormat::RGB24);
  engine::Vector2 p{540, 960};
  session.input->PointerDown(0, p);
  session.harness->RunFrames(3);
  int frame = 0;
  for (auto _ : state) {
    p.x += (frame++ / 20) % 2 == 0 ? 6.0f : -6.0f;
    session.input->PointerMove(0, p);
    session.harness->Step();
    if (wait) probe.ReadPixels(engine::Rect(0, 0, 1, 1), 0, 0);
  }
  session.input->PointerUp(0, p);
  session.harness->Step();
  state.counters["shapes"] = static_cast<double>(session.manager->scObjects.size());
  state.counters["target_ms"] = 1.0;  // CPU
  if (state.range(0) != 0) {
    state.counters["target_wall_ms"] = 16.7;
    // The shapes are drawn in full only when the moving camera's cached picture is.
    if (render) state.counters["cache_draws"] = render->CacheDrawCount();
    if (render) state.counters["overlay_layer_draws"] = render->OverlayLayerDrawCount();
  }
}
BENCHMARK(BM_PanFrame2000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
