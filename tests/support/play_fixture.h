// Opens and plays artworks the way the game does: the coloring part over a data folder
// of its own, a 1080 x 1920 screen, input through the input system or script lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/automation/ColoringCommands.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/coloring/ColoringCamera.h"
#include "app/coloring/views/ColoringScene.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/core/screen.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

// A flat artwork: a colour layer with one group per rectangle (x, y, w, h in SVG units,
// fill) and an optional number marker per group, and an empty line-art layer.
struct TestRect {
  float x, y, w, h;
  std::string fill;
  bool marker = false;
};

inline std::string RectsSvg(const std::vector<TestRect>& rects, const std::string& viewBox = "0 0 512 512") {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << viewBox << "\">\n<g>\n";
  for (const TestRect& r : rects) {
    svg << "<g><rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h
        << "\" fill=\"" << r.fill << "\"/>";
    if (r.marker)
      svg << "<rect x=\"" << r.x + r.w * 0.25f << "\" y=\"" << r.y + r.h * 0.25f << "\" width=\"" << r.w * 0.5f
          << "\" height=\"" << r.h * 0.5f << "\" fill=\"#FF00FF\"/>";
    svg << "</g>\n";
  }
  svg << "</g>\n<g><path d=\"M0 0 L1 1\" stroke=\"#000\" fill=\"none\"/></g>\n</svg>\n";
  return svg.str();
}

// A data folder and preference store of the test's own and an engine on a manual clock;
// opens artworks the way the game does.
class ArtworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDataFolder("numbrush_coloring_");
    harness = std::make_unique<engine::EngineHarness>();
    // The coloring part's template, which the scene flow makes the part from in a bare
    // scene (the game's app scene registers it).
    ColoringScene::Register();
  }
  void TearDown() override {
    harness.reset();
    engine::PlayerPrefs::Close();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }
  // Makes a fresh data folder and opens its preference store.
  void MakeDataFolder(const std::string& prefix) {
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
    engine::PlayerPrefs::Open((dataDir / "config").string());
  }

  // Writes text as a file of the temporary folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    std::filesystem::path dir = dataDir / "in";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Opens a file and runs frames until the load is ready or has failed.
  SVGManager::LoadPhase Open(const std::string& path, eState mode = eState::Basic) {
    std::string error = ColoringCommands::StartOpen(path, mode);
    EXPECT_EQ(error, "");
    SVGManager::LoadPhase phase = SVGManager::LoadPhase::Failed;
    harness->RunUntil(
        [&] {
          SVGManager* m = SVGManager::InstanceOrNull();
          phase = m ? m->Phase() : SVGManager::LoadPhase::Failed;
          return phase == SVGManager::LoadPhase::Ready || phase == SVGManager::LoadPhase::Failed;
        },
        600);
    return phase;
  }
  SVGManager& Manager() { return *SVGManager::InstanceOrNull(); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::EngineHarness> harness;
};

// Plays artworks on a 1080 x 1920 screen, input through the input system or script lines.
class PlayTest : public ArtworkTest {
 protected:
  void SetUp() override {
    MakeDataFolder("numbrush_play_");
    engine::Screen::SetSize(1080, 1920);
    harness = std::make_unique<engine::EngineHarness>();
    input = std::make_unique<engine::InputSystem>();
    PaletteReset();
  }
  void TearDown() override {
    input.reset();
    ArtworkTest::TearDown();
    engine::Screen::Reset();
  }
  static void PaletteReset();

  // Stores an arrangement (document order) with exact colours for an artwork that has
  // not been opened, so its palette is the source colours without variants.
  void StoreExactColours(const std::string& filename, const std::vector<TestRect>& rects) {
    PlayerArtworkData record;
    for (size_t i = 0; i < rects.size(); ++i) {
      record.randomizedOrderList.push_back(static_cast<int>(i));
      record.randomizardColorList.push_back(*engine::Color::TryParseHtmlString(rects[i].fill));
    }
    EXPECT_EQ(SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName(filename, false)), engine::FileError::None);
  }
  // Writes, stores exact colours for and opens a rectangle artwork.
  SVGManager::LoadPhase OpenRects(const std::string& filename, const std::vector<TestRect>& rects,
                                  eState mode = eState::Basic, const std::string& viewBox = "0 0 512 512") {
    std::string path = Write(filename, RectsSvg(rects, viewBox));
    if (mode != eState::Freestyle) StoreExactColours(filename, rects);
    return Open(path, mode);
  }

  // View boxes that are not where a 512 one is: the usual one, one wider than high, one
  // away from the origin and one reaching before it.
  static std::vector<engine::Rect> ViewBoxesOfEveryKind() {
    return {{0, 0, 512, 512}, {0, 0, 1024, 640}, {200, 100, 512, 512}, {-100, -50, 300, 200}};
  }
  // Opens an artwork of one red rectangle over the whole view box, its number marker the
  // rectangle's middle half: the shape's rendered centre is the view box's centre.
  SVGManager::LoadPhase OpenViewBoxFilling(const std::string& filename, const engine::Rect& box) {
    return OpenRects(filename, {{box.x, box.y, box.width, box.height, "#CC3333", true}}, eState::Basic,
                     ViewBoxText(box));
  }
  // The viewBox attribute's text of a rectangle ("x y w h").
  static std::string ViewBoxText(const engine::Rect& box) {
    std::ostringstream text;
    text << box.x << " " << box.y << " " << box.width << " " << box.height;
    return text.str();
  }

  ColoringCamera& Camera() { return *Manager().cam.Get(); }
  ColoringScreen& Screen() { return *Manager().coloring.Get(); }
  PlayerArtworkData SavedRecord(bool freestyle = false) {
    return SVG::Utils::DeserializeAndLoad(HdWallpaperExtension::PlayerName(Manager().svgFileName, freestyle)).data;
  }

  // The screen point (pixels, bottom-left) of an SVG point of a 512 x 512 view box.
  engine::Vector2 ScreenOfSvg(float x, float y) {
    engine::Vector3 world{-2.56f + x / 100.0f, 2.56f - y / 100.0f, 0};
    engine::Vector3 s = Camera().cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // One finger down and up at a screen point, then frames until it has settled.
  void Tap(engine::Vector2 p) {
    input->PointerDown(0, p);
    input->MouseMove(p);
    input->MouseButton(0, true);
    input->PointerUp(0, p);
    input->MouseButton(0, false);
    harness->RunFrames(3);
  }
  void TapSvg(float x, float y) { Tap(ScreenOfSvg(x, y)); }

  // Runs script lines with the game's commands until they end (or frameLimit frames
  // have run); false when they failed.
  bool RunScript(const std::string& text, int frameLimit = 20000) {
    engine::GameObject* object = engine::GameObject::Create("ScriptRunner");
    auto* runner = object->AddComponent<engine::ScriptRunner>();
    runner->SetScript(text, "test script");
    engine::Ref<engine::ScriptRunner> ref = runner->GetRef<engine::ScriptRunner>();
    harness->RunUntil([&] { return !ref || ref->Finished() || ref->Failed(); }, frameLimit);
    bool ok = ref && !ref->Failed();
    if (ref) engine::GameObject::Destroy(ref->Object());
    harness->Step();
    return ok;
  }

  // A "play-labels" script command: selects each number and taps each of its labels
  // where the full view shows them, through the game's own select and tap commands.
  // Counts the labels it taps into labelCount when one is given.
  static engine::Task PlayLabelsAtFullView(engine::ScriptCall call, int* labelCount = nullptr);

  std::unique_ptr<engine::InputSystem> input;
};
