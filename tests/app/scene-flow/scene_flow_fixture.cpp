/*
 * Gives each test an empty folder, a preference store and a fresh engine, and builds small
 * catalogue records. SetUp clears process-wide state such as settings and HTTP queues before the
 * harness starts, so a derived fixture runs it first and creates its own objects afterwards.
 */
#include "tests/app/scene-flow/scene_flow_fixture.h"

#include <fstream>

#include <unistd.h>

#include "app/catalogue/HttpRequestService.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"

namespace sceneflow {

void SceneFlowTest::SetUp() {
  static int counter = 0;
  // The process id keeps parallel runs apart and the counter keeps tests of one process apart.
  dataDir = std::filesystem::temp_directory_path() /
            ("numbrush_sceneflow_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::Settings::Clear();
  engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
  engine::PlayerPrefs::Open((dataDir / "config").string());
  HttpRequestService::slowHttpQueue = {};
  HttpRequestService::fastHttpQueue = {};
  // Created before the harness and released after it, so the capture spans the engine's start and
  // shutdown.
  log = std::make_unique<engine::LogCapture>();
  harness = std::make_unique<engine::EngineHarness>();
}

void SceneFlowTest::TearDown() {
  harness.reset();
  log.reset();
  engine::PlayerPrefs::Close();
  engine::Settings::Clear();
  // With an error code, a failed removal does not throw out of TearDown.
  std::error_code error;
  std::filesystem::remove_all(dataDir, error);
}

void SceneFlowTest::WriteData(const std::string& name, const std::string& text) const {
  std::ofstream(dataDir / name) << text;
}

bool SceneFlowTest::DataExists(const std::string& name) const { return std::filesystem::exists(dataDir / name); }

HDWallpaperPtr Art(const std::string& filename, int order, const std::string& date) {
  auto art = std::make_shared<HDWallpaper>();
  // Art("w.png") has the id w.png, and its image address ends in w.png.svg.
  art->id = filename;
  art->wallpaper_image = "https://127.0.0.1/files/svg/" + filename + ".svg";
  art->wallpaper_image_thumb = "https://127.0.0.1/files/thumb/" + filename;
  art->image_order = order;
  art->image_date = date;
  return art;
}

CategoryPtr Cat(const std::string& cid) {
  auto category = std::make_shared<Category>();
  category->cid = cid;
  category->category_name = "Category " + cid;
  return category;
}

}  // namespace sceneflow
