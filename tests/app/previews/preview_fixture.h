// The preview tests' set-up: an engine on a manual clock with a headless renderer, a
// data folder and preference store of their own, the gallery manager, records of
// artworks whose SVG sources and progress files the tests write, and a comparison with
// the golden pictures in golden/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace previews_test {

inline std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/previews/fixtures/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("numbrush_previews_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dataDir / "config");
    engine::Settings::Clear();
    engine::Application::Configure({dataDir.string(), (dataDir / "config").string(), ""});
    engine::PlayerPrefs::Open((dataDir / "config").string());
    log = std::make_unique<engine::LogCapture>();
    harness = std::make_unique<engine::EngineHarness>();
    render = engine::RenderSystem::CreateHeadless();
    gallery = GalleryManager::Instance();
    loaded = GalleryManager::OnImageLoaded.Add(
        [this](const std::string& name, const std::shared_ptr<engine::Texture2D>& texture) {
          events.emplace_back(name, texture);
        });
    harness->Step();
  }
  void TearDown() override {
    loaded.Reset();
    harness.reset();
    render.reset();
    log.reset();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }

  // A catalogue record whose filename is name (its SVG address ends with it).
  static HDWallpaperPtr Record(const std::string& name, const std::string& id = "1") {
    auto record = std::make_shared<HDWallpaper>();
    record->id = id;
    record->wallpaper_image = "https://127.0.0.1:9/catalogue/files/svg/" + name;
    return record;
  }
  // Stores a fixture as the artwork's SVG source.
  void StoreSvg(const std::string& name, const std::string& fixture) {
    EXPECT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(name, false), FixtureText(fixture)), engine::FileError::None);
  }
  void SaveProgress(const std::string& name, const PlayerArtworkData& data, bool freestyle = false) {
    EXPECT_EQ(SVG::Utils::SerializeAndSave(data, HdWallpaperExtension::PlayerName(name, freestyle)), engine::FileError::None);
  }
  // Runs frames until a preview of name was announced (true) or maxFrames passed.
  bool RunUntilAnnounced(const std::string& name, int maxFrames = 120) {
    return harness->RunUntil([&] { return Announced(name) != nullptr; }, maxFrames);
  }
  std::shared_ptr<engine::Texture2D> Announced(const std::string& name) const {
    for (const auto& [fileName, texture] : events)
      if (fileName == name) return texture;
    return nullptr;
  }
  bool HasRenderer() const { return render != nullptr; }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::LogCapture> log;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::RenderSystem> render;
  GalleryManager* gallery = nullptr;
  std::vector<std::pair<std::string, std::shared_ptr<engine::Texture2D>>> events;
  engine::Subscription loaded;
};

// Compares with golden/<name>.png: a pixel differs when a channel is off by more than
// 16 (of 255); the picture matches when at most 1 % of its pixels differ. The actual
// picture goes to <build>/previews_test_output/<name>.png; NUMBRUSH_UPDATE_GOLDEN=1
// (re)writes the golden picture instead.
::testing::AssertionResult MatchesGolden(const engine::Texture2D& actual, const std::string& name);

}  // namespace previews_test
