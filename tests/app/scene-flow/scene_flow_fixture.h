// A data folder and preference store of its own per test, an engine on a manual clock,
// and the scene flow's templates; builders for catalogue records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/log.h"
#include "engine/testing/engine_harness.h"

namespace sceneflow {

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes text as DataPath/name.
  void WriteData(const std::string& name, const std::string& text) const;
  bool DataExists(const std::string& name) const;

  std::filesystem::path dataDir;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::LogCapture> log;
};

// An artwork record whose file name is filename (its thumbnail's last segment).
HDWallpaperPtr Art(const std::string& filename, int order = 0, const std::string& date = {});
CategoryPtr Cat(const std::string& cid);

}  // namespace sceneflow
