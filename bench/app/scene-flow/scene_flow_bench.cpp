// The scene flow's targets:
// - ColdStart: the game binary, headless, from exec to the start screen shown (the
//   bundled catalogue served over TLS on loopback), as a whole process;
// - SwitchToColoring: on a real clock, from FadeOutToScene("Coloring") with the largest
//   bundled artwork (mosaic-5, 1,871 shapes) until its shapes are built and the fade in
//   has ended (the two fades are 0.3 s each);
// - InitImages: 500 stored artworks in every list (latest, daily, freestyle, five basic,
//   one freestyle and two story categories), offline, from InitImages until every stored
//   answer is announced and kept: the frame time spent in all.
// Each prints its target beside its figure (target_ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/catalogue/ServerApi.h"
#include "app/automation/ColoringCommands.h"
#include "app/automation/SceneFlowCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/coloring/SVGManager.h"
#include "app/scene-flow/views/SceneFlowPrefabs.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/AppScene.h"
#include "app/scene-flow/views/NetworkObjects.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The process id keeps benchmark processes running side by side apart, and the removal clears what
// an earlier process with the same id may have left.
fs::path TempFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("numbrush_bench_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The catalogue server runs inside this process while the game runs as a child through the shell,
// so each sample is the wall time of one complete child process.
void BM_ColdStartToStartScreen(benchmark::State& state) {
  fs::path dir = TempFolder("coldstart");
  std::string certs = (dir / "certs").string();
  if (std::system((std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + certs + " >/dev/null").c_str()) != 0) {
    state.SkipWithError("cannot make certificates");
    return;
  }
  catalogue::CatalogueServer server;
  catalogue::CatalogueServer::Options options;
  options.catalogueFolder = std::string(NUMBRUSH_SOURCE_DIR) + "/assets/catalogue";
  options.certificateFile = certs + "/server.pem";
  options.keyFile = certs + "/server.key";
  std::string error;
  if (!server.Start(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The unnamed stream is closed at the end of this statement, so the script is fully on disk
  // before the game is started with it.
  std::ofstream(dir / "start.txt") << "wait-for screen StartScreen 10\n";
  // The port is known only once the server has started, so the command is put together here. The
  // assignments in front of the binary reach the child's environment alone.
  std::string command = "NUMBRUSH_CATALOGUE_HOST=127.0.0.1:" + std::to_string(server.Port()) +
                        " NUMBRUSH_NET_CAFILE=" + certs + "/ca.pem NUMBRUSH_NET_REACHABILITY=online " +
                        NUMBRUSH_BINARY_DIR + "/bin/numbrush --headless --script " + (dir / "start.txt").string() +
                        " --data-dir " + (dir / "data").string() + " >/dev/null 2>&1";
  for (auto _ : state) {
    fs::remove_all(dir / "data");  // cold: no stored answers, no preferences
    auto start = Clock::now();
    // Blocks until the child has exited, so the sample also holds the shell's start and the game's
    // shutdown. A status other than 0 marks the run as failed.
    int status = std::system(command.c_str());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["target_ms"] = 1500;
    if (status != 0) state.SkipWithError("the game did not reach the start screen");
  }
  server.Stop();
  fs::remove_all(dir);
}
// Manual time makes the report use the seconds passed to SetIterationTime, which leaves the
// removal of the data folder out of the figure.
BENCHMARK(BM_ColdStartToStartScreen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Each iteration builds a new engine and brings it to Main untimed, then times the switch by
// stepping frames until ready() holds. The registrations and the preferences are set up once and
// serve all iterations.
void BM_SwitchToColoring(benchmark::State& state) {
  fs::path dir = TempFolder("switch");
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::string artwork = std::string(NUMBRUSH_SOURCE_DIR) + "/assets/catalogue/svg/mosaic-5.svg";
  AppScene::Register();
  SceneFlowPrefabs::Register();
  for (auto _ : state) {
    // Declared before the engine built on it, so it is destroyed after the engine.
    engine::RealClock clock;
    engine::Engine engine(clock);
    AppScene::Build(engine.Scenes().ActiveScene());
    engine::GameObject::Create("GlobalSceneManager")->AddComponent<GlobalSceneManager>();
    SceneSwitcher* switcher = SceneSwitcher::Create();
    engine.Step();
    GlobalSceneManager::Instance()->LoadScene("Main");
    while (switcher->IsFading()) engine.Step();
    // Each timed switch starts without this file in the data folder, whatever the iteration before
    // it left there. Removing a file that does not exist is no error.
    fs::remove(dir / "data" / "mosaic-5.svg.tpx");
    auto start = Clock::now();
    ColoringCommands::StartOpen(artwork, eState::Basic);
    // All four conditions are needed: the manager may not exist yet, its shapes may be ready while
    // a fade still runs, and the absence of a fade alone would also hold before the switch begins.
    auto ready = [&] {
      SVGManager* manager = SVGManager::InstanceOrNull();
      return manager && manager->Phase() == SVGManager::LoadPhase::Ready && !switcher->IsFading() &&
             GlobalSceneManager::Instance()->ActivePart() == "Coloring";
    };
    while (!ready() && std::chrono::duration<double>(Clock::now() - start).count() < 10) engine.Step();
    // Taken before ready() is asked again, so that check costs nothing in the sample. The loop
    // above also ends after 10 s, and only the repeated check tells that case from success.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ready()) state.SkipWithError("the artwork did not open");
    state.SetIterationTime(seconds);
    state.counters["shapes"] = static_cast<double>(SVGManager::InstanceOrNull()->shapeNameCount);
    // What remains once both fades are taken off: with fades of 0.3 s, a switch of 0.68 s gives 80
    // ms here, against a total target of 660 ms.
    state.counters["beyond_fades_ms"] = (seconds - 2 * SceneFlowPrefabs::kFadeSeconds) * 1000.0;
    // The two fades and the load the switch waits for (about 60 ms).
    state.counters["target_ms"] = (2 * SceneFlowPrefabs::kFadeSeconds + 0.06) * 1000.0;
  }
  engine::PlayerPrefs::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_SwitchToColoring)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A catalogue answer of count artwork records.
std::string Answer(const std::string& prefix, int count) {
  // The prefix keeps ids and file names of different lists apart. Days run from 1 to 28 and then
  // repeat, so each exists in March; image_order repeats after 17 records, so many records share a
  // value.
  nlohmann::json records = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    records.push_back({{"id", prefix + std::to_string(i)},
                       {"cat_id", "1"},
                       {"wallpaper_image", "https://127.0.0.1/files/svg/" + prefix + std::to_string(i) + ".svg"},
                       {"wallpaper_image_thumb", "https://127.0.0.1/files/thumb/" + prefix + std::to_string(i) + ".png"},
                       {"image_date", "2024-03-" + std::to_string(1 + i % 28) + " 10:00:00"},
                       {"image_order", i % 17}});
  // The nested braces make an object with one key, because the inner pair starts with a string;
  // the result is its compact text.
  return nlohmann::json{{"HD_WALLPAPER", records}}.dump();
}

std::string Categories(const std::vector<std::string>& ids) {
  nlohmann::json records = nlohmann::json::array();
  for (const std::string& id : ids) records.push_back({{"cid", id}, {"category_name", "Category " + id}});
  return nlohmann::json{{"HD_WALLPAPER", records}}.dump();
}

// Stores all answers once, then gives each iteration a new harness that has to read them again.
// The eleven lists hold 5,500 records together.
void BM_InitImagesWithStoredAnswers(benchmark::State& state) {
  fs::path dir = TempFolder("initimages");
  engine::Application::Configure({(dir / "data").string(), (dir / "config").string(), ""});
  engine::PlayerPrefs::Open((dir / "config").string());
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  // With the network reported as offline, the lists have to come from the preferences written
  // below.
  engine::Settings::Set("net.reachability", "offline");
  constexpr int kPerList = 500;
  // The ids listed here and in the next two entries must match the endings of the per-category
  // keys below: category 4 goes with CategoryArt4, story category 21 with StoryCategoryArt21.
  engine::PlayerPrefs::SetString("CategoryData", Categories({"1", "2", "3", "4", "5"}));
  engine::PlayerPrefs::SetString("CategoryDataFreestyle", Categories({"30"}));
  engine::PlayerPrefs::SetString("CategoryDataStory", Categories({"20", "21"}));
  engine::PlayerPrefs::SetString("LatestArts", Answer("latest", kPerList));
  engine::PlayerPrefs::SetString("DailyDataArts", Answer("daily", kPerList));
  engine::PlayerPrefs::SetString("FreestyleArts", Answer("free", kPerList));
  for (const char* id : {"1", "2", "3", "4", "5"}) engine::PlayerPrefs::SetString(std::string("CategoryArt") + id, Answer(std::string("c") + id, kPerList));
  engine::PlayerPrefs::SetString("FreestyleCategoryArt30", Answer("fc", kPerList));
  for (const char* id : {"20", "21"}) engine::PlayerPrefs::SetString(std::string("StoryCategoryArt") + id, Answer(std::string("s") + id, kPerList));
  for (auto _ : state) {
    engine::EngineHarness harness;
    GalleryManager* gallery = GalleryManager::Instance();
    NetworkObjects::Create(gallery);
    // Runs one frame before the timing starts, so the work of that first frame is not charged to
    // InitImages.
    harness.Step();
    auto start = Clock::now();
    gallery->InitImages();
    // The sum starts with the call itself; the loop then adds the duration of each step but not
    // the idle checks between them.
    double frames = std::chrono::duration<double>(Clock::now() - start).count();
    int count = 0;
    // The count grows only while work is pending: idle after three steps leaves 3. At the limit,
    // 100 steps are run and the count ends at 101.
    while (!SceneFlowCommands::IsIdle() && count++ < 100) {
      auto frameStart = Clock::now();
      harness.Step();
      frames += std::chrono::duration<double>(Clock::now() - frameStart).count();
    }
    // Guards the figure: a run in which lists stayed short would look fast, so sizes are compared
    // with what was stored, 500 artworks or the number of categories.
    bool complete = gallery->recentBasicArts.size() == kPerList && gallery->dailyArts.size() == kPerList &&
                    gallery->categoryBasicArts.size() == 5 && gallery->categoryStoryArts.size() == 2 &&
                    gallery->categoryFreestyleArts.size() == 1;
    if (!complete) state.SkipWithError("not every stored answer arrived");
    state.SetIterationTime(frames);
    state.counters["frames_after_call"] = count;
    state.counters["target_ms"] = 20;
  }
  // The preferences are closed before the folder that holds them is deleted.
  engine::PlayerPrefs::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_InitImagesWithStoredAnswers)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
