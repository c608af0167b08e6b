/*
 * Opens a local artwork file through the gallery and reports the coloring state as JSON. Opening
 * has two halves: StartOpen stores the text and hands a record to the gallery without waiting, and
 * WaitForLoad then polls the scene flow and the coloring manager each frame. The script command
 * uses both, while the start-up form uses only the first. Errors travel as text, where empty means
 * success.
 */
#include "app/automation/ColoringCommands.h"

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/automation/DumpFile.h"
#include "app/gallery/GalleryManager.h"
#include "app/coloring/SVGManager.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/coloring/SVGShape.h"
#include "app/coloring/views/ColoringScene.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/storage/atomic_file.h"

namespace {

nlohmann::json ColorJson(const engine::Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

// Writes to error only on failure, so the caller passes an empty string and keeps it alive until
// the task ends. The filename is taken by value because the coroutine still needs it after
// suspending; it serves only the messages.
engine::Task ColoringCommands::WaitForLoad(std::string filename, std::string* error, float limitSeconds) {
  // Both loops share this start time, so the limit covers the switch and the load together: with
  // 60 seconds, a switch that takes 50 leaves 10 for loading.
  double start = engine::Time::UnscaledTimeSinceStart();
  auto late = [&] { return engine::Time::UnscaledTimeSinceStart() - start > limitSeconds; };
  // The fade to the coloring part first: until it has switched, the manager (if any)
  // is still the one of the previous opening.
  for (;;) {
    SceneSwitcher* switcher = SceneSwitcher::InstanceOrNull();
    bool switching = (switcher && switcher->IsFading()) || engine::Engine::Instance().Scenes().HasPendingLoad();
    if (!switching) break;
    if (late()) {
      *error = "the switch to the coloring part did not end";
      co_return;
    }
    co_await engine::NextFrame();
  }
  for (;;) {
    // Looked up anew each frame, since the manager may not exist yet. A missing one counts as
    // still loading until the limit passes.
    SVGManager* manager = SVGManager::InstanceOrNull();
    // Tested before the time limit, so a load found ready on the last frame still succeeds.
    if (manager && manager->Phase() == SVGManager::LoadPhase::Ready) co_return;
    if (manager && manager->Phase() == SVGManager::LoadPhase::Failed) {
      *error = "the artwork " + filename + " could not be opened (see the log)";
      co_return;
    }
    if (late()) {
      *error = "the artwork " + filename + " did not finish loading";
      co_return;
    }
    co_await engine::NextFrame();
  }
}

namespace {

engine::Task Open(engine::ScriptCall call) {
  if (!call.ArgCount(1, 2)) co_return;
  eState mode = eState::Basic;
  // A missing second argument keeps Basic; an unknown word fails before any file is read or
  // stored.
  if (call.args.size() == 2 && !ColoringCommands::ParseMode(call.args[1], mode)) {
    call.Fail("unknown mode '" + call.args[1] + "' (basic, freestyle, daily or story)");
    co_return;
  }
  const std::string& path = call.args[0];
  std::string error = ColoringCommands::StartOpen(path, mode);
  if (!error.empty()) {
    call.Fail(error);
    co_return;
  }
  std::string filename = std::filesystem::path(path).filename().string();
  std::string loadError;
  co_await ColoringCommands::WaitForLoad(filename, &loadError);
  if (!loadError.empty()) call.Fail(loadError);
}

engine::Task DumpTables(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  if (!DumpFile::Write(call.args[0], ColoringCommands::TablesJson())) call.Fail("cannot write " + call.args[0]);
}

}  // namespace

// Matches whole lower-case words only, so "Basic" is unknown. On false, out keeps its former
// value.
bool ColoringCommands::ParseMode(const std::string& word, eState& out) {
  if (word == "basic") out = eState::Basic;
  else if (word == "freestyle") out = eState::Freestyle;
  else if (word == "daily") out = eState::Daily;
  else if (word == "story") out = eState::Story;
  else return false;
  return true;
}

std::string ColoringCommands::StartOpen(const std::string& path, eState mode) {
  engine::FileReadResult text = engine::AtomicFile::Read(path);
  if (!text.Ok()) return "cannot read " + path + " (" + engine::FileErrorName(text.error) + ")";
  // Only the last path segment is kept: "art/cat.svg" is stored and opened as "cat.svg".
  std::string filename = std::filesystem::path(path).filename().string();
  // Checked before storing, because this name becomes part of the path in the data folder.
  if (!HdWallpaperExtension::CheckFileName(filename)) return "unusable artwork file name '" + filename + "'";
  if (SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(filename, false), text.content) != engine::FileError::None)
    return "cannot store " + filename + " in the data folder";
  auto wallpaper = std::make_shared<HDWallpaper>();
  wallpaper->wallpaper_image = "file:///" + filename;  // filename() is its last segment
  // In a scene without the app's parts the scene flow makes the coloring part from its
  // template.
  ColoringScene::Register();
  GalleryManager* gallery = GalleryManager::Instance();
  // The mode has to be in place before SetSVGString starts the opening.
  gallery->SetState(mode);
  gallery->SetSVGString(wallpaper);
  return {};
}

// The keys are the same with or without a manager; without one the arrays and playerArtdata are
// empty, currentColor is -1 and allColoredShapes is 0.
std::string ColoringCommands::TablesJson() {
  nlohmann::json out = nlohmann::json::object();
  SVGManager* manager = SVGManager::InstanceOrNull();
  nlohmann::json colors = nlohmann::json::array(), records = nlohmann::json::array(),
                 shapes = nlohmann::json::array(), numbers = nlohmann::json::array();
  nlohmann::json record = nlohmann::json::object();
  if (manager) {
    for (const auto& c : manager->colorsList) colors.push_back(ColorJson(c));
    for (const auto& r : manager->scObjects)
      records.push_back({{"shapeID", r.shapeID},
                         {"colorID", r.colorID},
                         {"width", r.width},
                         {"center", {r.center.x, r.center.y, r.center.z}},
                         {"highlighted", r.highlighted},
                         {"done", r.done}});
    // A shape that no longer exists is written as null instead of being skipped, so each entry
    // keeps the index it has in the manager's list.
    for (const auto& ref : manager->shapes) {
      SVGShape* shape = ref.Get();
      shapes.push_back(shape ? nlohmann::json(shape->Object()->Name()) : nlohmann::json(nullptr));
    }
    for (const auto& n : manager->numbers)
      numbers.push_back({{"coords", {n.coords.x, n.coords.y}},
                         {"size", {n.size.x, n.size.y}},
                         {"baseColorID", n.baseColorID},
                         {"shapeNameCount", n.shapeNameCount}});
    const PlayerArtworkData& data = manager->playerArtdata;
    nlohmann::json variants = nlohmann::json::array();
    for (const auto& c : data.randomizardColorList) variants.push_back(ColorJson(c));
    record = {{"isCompleted", data.isCompleted},
              {"coloredShapes", data.coloredShapes},
              {"freestyleColor", data.freestyleColor},
              {"randomizedOrderList", data.randomizedOrderList},
              {"randomizardColorList", variants}};
  }
  out["colorsList"] = colors;
  out["scObjects"] = records;
  out["shapes"] = shapes;
  out["numbers"] = numbers;
  out["currentColor"] = manager ? manager->currentColor : -1;
  out["allColoredShapes"] = manager ? manager->allColoredShapes : 0;
  out["playerArtdata"] = record;
  // Gives compact text on one line. The JSON library sorts object keys by name, so the order of
  // the assignments above does not show in the file.
  return out.dump();
}

// True means only that the opening has begun; a load that fails later is not reported here.
bool ColoringCommands::OpenAtStart(const std::string& path) {
  std::string error = StartOpen(path, eState::Basic);
  if (error.empty()) return true;
  engine::Log::Error("[Coloring] Cannot open " + path + " at start: " + error);
  return false;
}

void ColoringCommands::Register() {
  engine::ScriptCommands::Register("open", "open PATH [basic|freestyle|daily|story]", Open);
  engine::ScriptCommands::Register("dump-tables", "dump-tables FILE", DumpTables);
}
