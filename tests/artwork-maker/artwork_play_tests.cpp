// Plays made artworks in the game as a player would at the full view: for every label,
// select its number and tap its label point through the headless script commands
// (open, select, tap), with no hint and no zoom; every numbered region must fill.
// NUMBRUSH_PLAY_CATALOGUE=DIR plays every artwork of a catalogue folder the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Automation/ColoringCommands.h"
#include "app/Automation/PlayCommands.h"
#include "app/Managers/SVGManager.h"
#include "app/UI/ColoringCamera.h"
#include "app/UI/PaletteScroll.h"
#include "engine/physics/physics.h"
#include "app/UI/Screens/ColoringScreen.h"
#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input_script_commands.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "tools/artwork-generator/artwork_generator.h"
#include "tools/artwork-maker/lib/artwork_writer.h"

namespace {

namespace fs = std::filesystem;

struct PlayOutcome {
  int numbered = 0;  // regions with a colour number
  int labels = 0;
  int filled = 0;    // numbered regions filled by the taps
  bool completed = false;
};

class ArtworkPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dataDir = fs::temp_directory_path() / ("numbrush_artplay_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dataDir);
    engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
    engine::PlayerPrefs::Open((dataDir / "config").string());
    engine::Screen::SetSize(1080, 1920);  // the phone the fillable radius is chosen for
    harness = std::make_unique<engine::EngineHarness>();
    input = std::make_unique<engine::InputSystem>();
    ColoringScreen::Ypos = 0;
    PaletteScroll::IsDragging = false;
    engine::Input::SetPointerOverUIProvider(nullptr);
    engine::ScriptCommands::RegisterBuiltins();
    engine::RegisterInputScriptCommands();
    ColoringCommands::Register();
    PlayCommands::Register();
    engine::ScriptCommands::Register("play-labels", "play-labels", PlayLabels);
    engine::ScriptCommands::Register("note-outcome", "note-outcome", NoteOutcome);
  }
  void TearDown() override {
    input.reset();
    harness.reset();
    engine::PlayerPrefs::Close();
    engine::Screen::Reset();
    std::error_code error;
    fs::remove_all(dataDir, error);
  }

  bool RunScript(const std::string& text) {
    engine::GameObject* object = engine::GameObject::Create("ScriptRunner");
    auto* runner = object->AddComponent<engine::ScriptRunner>();
    runner->SetScript(text, "play script");
    engine::Ref<engine::ScriptRunner> ref = runner->GetRef<engine::ScriptRunner>();
    harness->RunUntil([&] { return !ref || ref->Finished() || ref->Failed(); }, 400000);
    bool ok = ref && !ref->Failed();
    if (ref) engine::GameObject::Destroy(ref->Object());
    harness->Step();
    return ok;
  }

  // Plays each file in one script (a run ends with its first script): open, then
  // "play-labels" selects each number and taps each of its label points where the full
  // view shows them, through the game's own select and tap commands; "note-outcome"
  // keeps what was filled.
  std::vector<PlayOutcome> Play(const std::vector<std::string>& paths) {
    outcomes.clear();
    std::string script;
    for (const std::string& path : paths) script += "open " + path + "\nplay-labels\nwait 0.5\nnote-outcome\n";
    if (!RunScript(script)) ADD_FAILURE() << "the play script failed";
    return outcomes;
  }

  static engine::Task PlayLabels(engine::ScriptCall call) {
    SVGManager* manager = SVGManager::InstanceOrNull();
    ColoringCamera* controller = manager ? manager->cam.Get() : nullptr;
    engine::Camera* camera = controller ? controller->cam.Get() : nullptr;
    if (!camera) {
      call.Fail("no artwork open");
      co_return;
    }
    std::map<int, std::vector<engine::Vector2>> byColour;
    labels = 0;
    for (const SVGNumber& n : manager->numbers) {
      if (n.baseColorID < 0) continue;
      engine::Vector3 at = camera->WorldToScreenPoint({n.coords.x, n.coords.y, 0});
      byColour[n.baseColorID].push_back({at.x, static_cast<float>(engine::Screen::Height()) - at.y});
      ++labels;
    }
    const engine::ScriptCommands::Handler* select = engine::ScriptCommands::Find("select");
    const engine::ScriptCommands::Handler* tap = engine::ScriptCommands::Find("tap");
    for (const auto& [colour, points] : byColour) {
      engine::ScriptCall choose = call;
      choose.args = {std::to_string(colour + 1)};
      co_await (*select)(choose);
      for (const engine::Vector2& p : points) {
        engine::ScriptCall press = call;
        char x[32], y[32];
        std::snprintf(x, sizeof x, "%.3f", p.x);
        std::snprintf(y, sizeof y, "%.3f", p.y);
        press.args = {x, y};
        co_await (*tap)(press);
      }
    }
  }

  static engine::Task NoteOutcome(engine::ScriptCall) {
    PlayOutcome outcome;
    outcome.labels = labels;
    if (SVGManager* manager = SVGManager::InstanceOrNull()) {
      for (const ShapeColorObject& r : manager->scObjects) {
        if (r.colorID < 0) continue;
        ++outcome.numbered;
        if (r.done) ++outcome.filled;
      }
      outcome.completed = manager->playerArtdata.isCompleted;
    }
    outcomes.push_back(outcome);
    co_return;
  }

  static inline std::vector<PlayOutcome> outcomes;
  static inline int labels = 0;

  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = dataDir / "in" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path dataDir;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::InputSystem> input;
};

TEST_F(ArtworkPlayTest, EveryRegionOfAGeneratedPictureFillsByATapOnItsLabelPoint) {
  // A rose window (rings of narrow glass) and a quilt of small tiles.
  struct Case {
    artgen::Style style;
    uint64_t key;
    int variant;
  } cases[] = {{artgen::Style::StainedGlass, 4, 0}, {artgen::Style::Tiles, 2, 0}};
  std::vector<std::string> names, paths;
  for (const Case& c : cases) {
    artgen::GeneratedArtwork art = artgen::ArtworkGenerator::Generate(c.style, c.key, c.variant);
    names.push_back(std::string(artgen::ArtworkGenerator::StyleName(c.style)) + "-" + std::to_string(c.key) + ".svg");
    paths.push_back(Write(names.back(), artwork::ArtworkWriter::Write(art.document)));
  }
  std::vector<PlayOutcome> played = Play(paths);
  ASSERT_EQ(played.size(), paths.size());
  for (size_t i = 0; i < played.size(); ++i) {
    const PlayOutcome& outcome = played[i];
    const std::string& name = names[i];
    EXPECT_GT(outcome.numbered, 40) << name;
    EXPECT_EQ(outcome.labels, outcome.numbered) << name;
    EXPECT_EQ(outcome.filled, outcome.numbered) << name;
    EXPECT_TRUE(outcome.completed) << name;
  }
}

// Plays a whole catalogue folder when asked (it takes minutes): prints one line per
// artwork and the total, for the catalogue's figures.
TEST_F(ArtworkPlayTest, EveryArtworkOfACatalogueIsCompletedByTappingItsLabels) {
  const char* folder = std::getenv("NUMBRUSH_PLAY_CATALOGUE");
  if (!folder || !*folder) GTEST_SKIP() << "set NUMBRUSH_PLAY_CATALOGUE to a catalogue folder to play it";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(folder) / "svg"))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int completed = 0, regions = 0;
  std::vector<std::string> paths;
  for (const fs::path& file : files) paths.push_back(file.string());
  std::vector<PlayOutcome> played = Play(paths);
  ASSERT_EQ(played.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path& file = files[i];
    const PlayOutcome& outcome = played[i];
    std::printf("%-36s %5d regions %5d labels %5d filled %s\n", file.filename().c_str(), outcome.numbered,
                outcome.labels, outcome.filled, outcome.completed ? "completed" : "NOT COMPLETED");
    std::fflush(stdout);
    EXPECT_TRUE(outcome.completed) << file.filename();
    completed += outcome.completed ? 1 : 0;
    regions += outcome.numbered;
  }
  std::printf("%d of %zu artworks completed by tapping each label point at the full view, %d regions\n", completed,
              files.size(), regions);
}

// The press test of the coloring scene sweeps a sphere of 0.025 times the camera size
// from the camera 100 units away; the shape under the finger must come first even when a
// neighbour's edge is only half a unit of the picture away.
TEST(PressSweepTest, TheShapeUnderTheRayComesBeforeANeighbourJustBeside) {
  engine::EngineHarness harness;
  auto quad = [](const std::string& name, float x0, float x1) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* collider = object->AddComponent<engine::MeshCollider>();
    collider->SetMesh({{x0, -1, 0}, {x0, 1, 0}, {x1, -1, 0}, {x1, 1, 0}}, {0, 2, 1, 2, 3, 1});
    return collider;
  };
  quad("left", -1.0f, 0.0f);
  quad("right", 0.0f, 1.0f);
  harness.Step();
  const float radius = 0.025f * 5.12f;
  for (float x : {0.006f, 0.02f, 0.1f}) {
    auto hits = engine::PhysicsWorld::Default().SphereCastAll(engine::Ray({x, 0.3f, -100}, {0, 0, 1}), radius, 1000,
                                                             engine::PhysicsWorld::kDefaultRaycastLayers);
    ASSERT_EQ(hits.size(), 2u) << x;
    EXPECT_EQ(hits[0].collider->Object()->Name(), "right") << x;
    EXPECT_NEAR(hits[0].distance, 100 - radius, 1e-5) << x;
    EXPECT_GT(hits[1].distance, hits[0].distance) << x;
  }
}

}  // namespace
