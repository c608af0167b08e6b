// The browse screens on a manual clock: a 1080 x 1920 screen, a fresh data folder and
// preference store, the game's templates, a screen manager under a canvas, and a small
// catalogue put straight into the gallery manager.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/catalogue/records/Category.h"
#include "app/catalogue/records/HDWallpaper.h"
#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"

class GalleryManager;
class GalleryScreen;
class UIScreenManager;
namespace engine {
class Texture2D;
}

namespace browse_test {

class BrowseTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A record with a thumbnail name "<name>.png" and an ISO date.
  static HDWallpaperPtr Art(const std::string& name, const std::string& date = "2020-01-01 10:00:00");
  static CategoryPtr MakeCategory(const std::string& cid, const std::string& name);
  // n records "art0" ... of one category.
  static HDWallpaperList Arts(int n, const std::string& prefix = "art");
  // A tiny preview picture.
  static std::shared_ptr<engine::Texture2D> Picture();
  // Announces a preview for every cell waiting for one (stands in for the preview supply).
  void DeliverPreviews();
  // Writes a progress file of the numbered mode for the artwork.
  void WriteProgress(const HDWallpaper& art, bool completed);

  GalleryScreen* ShowGallery();
  void Step(int frames = 1) { harness->RunFrames(frames); }
  void RunFor(double seconds) { harness->RunFor(seconds); }
  // Presses an active, visible object with that name through the event system.
  bool Press(const std::string& name);
  engine::GameObject* FindActive(const std::string& name) const;

  std::unique_ptr<engine::EngineHarness> harness;
  GalleryManager* gallery = nullptr;
  UIScreenManager* screens = nullptr;
  std::string folder;
};

}  // namespace browse_test
