// Opens artworks the way the game does (the coloring part over a data folder of its
// own) and reads the tables back through dump-tables' JSON.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Automation/ColoringCommands.h"
#include "app/Managers/GalleryManager.h"
#include "app/Managers/SVGManager.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

class ColoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("numbrush_coloring_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir);
    engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
    engine::PlayerPrefs::Open((dataDir / "config").string());
    harness = std::make_unique<engine::EngineHarness>();
  }
  void TearDown() override {
    harness.reset();
    engine::PlayerPrefs::Close();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }

  static std::string Fixture(const std::string& name) {
    return std::string(NUMBRUSH_SOURCE_DIR) + "/tests/coloring/fixtures/" + name;
  }
  // Writes text as a file of the temporary folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    std::filesystem::path dir = dataDir / "in";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Opens and runs frames until the load is ready or has failed.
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
  static nlohmann::json Tables() { return nlohmann::json::parse(ColoringCommands::TablesJson()); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::EngineHarness> harness;
};
