// Finishing a picture as the game does: a data folder and a pictures folder of their
// own, a headless renderer, artworks and progress records written straight into the
// data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/gallery/GalleryManager.h"
#include "app/persistence/PlayerArtworkData.h"
#include "app/UIPrefabs.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "app/finishing/WaterMark.h"
#include "engine/core/application.h"
#include "engine/core/base64.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"

namespace finishing_test {

struct Box {
  int x, y, w, h;
  std::string fill;
};

// Two boxes side by side over one as wide: red, yellow and blue.
inline const std::vector<Box> kThreeColourBoxes = {
    {40, 40, 200, 200, "#E03030"},
    {272, 40, 200, 200, "#FFC040"},
    {40, 272, 432, 200, "#3060E0"},
};

// An artwork of the game's kind: a colour layer with one group per box (and a marker
// in each), a line-art layer with one stroked outline per box. With a photograph it is
// a special artwork: a first layer with the embedded picture, then colours, then lines.
inline std::string ArtworkSvg(const std::vector<Box>& boxes, const std::string& photoBase64 = {}) {
  std::ostringstream svg;
  // The embedded picture must be on the third line, as the artwork maker writes it.
  svg << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 512 512\">\n";
  if (!photoBase64.empty())
    svg << "<g><image width=\"512\" height=\"512\" xlink:href=\"data:image/png;base64," << photoBase64
        << "\"/></g>\n";
  svg << "<g>\n";
  for (const Box& b : boxes)
    svg << "<g><rect x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.w << "\" height=\"" << b.h
        << "\" fill=\"" << b.fill << "\"/><rect x=\"" << b.x + b.w / 4 << "\" y=\"" << b.y + b.h / 4
        << "\" width=\"4\" height=\"4\" fill=\"#FF00FF\"/></g>\n";
  svg << "</g>\n<g>\n<g/>\n<g>";
  for (const Box& b : boxes)
    svg << "<rect x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.w << "\" height=\"" << b.h
        << "\" fill=\"none\" stroke=\"#202020\" stroke-width=\"6\"/>";
  svg << "</g>\n</g>\n</svg>\n";
  return svg.str();
}

// A size x size PNG of one colour.
inline std::string PhotoBase64(int size, engine::Color color) {
  auto texture = engine::Texture2D::Create(size, size, engine::TextureFormat::RGBA32);
  std::vector<uint8_t> pixels;
  for (int i = 0; i < size * size; ++i)
    for (float c : {color.r, color.g, color.b, color.a}) pixels.push_back(static_cast<uint8_t>(c * 255.0f + 0.5f));
  texture->SetPixels32(pixels);
  texture->Apply();
  std::vector<uint8_t> png = texture->EncodeToPNG();
  return engine::Base64::Encode(png);
}

class FinishingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root = std::filesystem::temp_directory_path() /
           ("numbrush_finishing_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(root / "data");
    engine::Application::Configure({(root / "data").string(), (root / "config").string(), ""});
    engine::PlayerPrefs::Open((root / "config").string());
    engine::Settings::Set("gallery.folder", (root / "pictures").string());
    engine::Screen::SetSize(1080, 1920);
    harness = std::make_unique<engine::EngineHarness>();
    render = engine::RenderSystem::CreateHeadless();
    ASSERT_TRUE(render) << "no headless OpenGL (EGL + Mesa) on this machine; run scripts/setup.sh";
    render->SetScreenOnDemand(true);  // as headless runs: only render textures every frame
    UIPrefabs::Register();
    GalleryManager::Instance()->SetState(eState::Basic);
  }
  void TearDown() override {
    engine::Device::SetShareSheet(nullptr);
    engine::Device::SetProcessLauncher(nullptr);
    WaterMark::OnSaveGalleryUpdated = nullptr;
    engine::RenderTexture::SetActive(nullptr);
    render.reset();
    harness.reset();
    engine::PlayerPrefs::Close();
    engine::Screen::Reset();
    engine::Settings::Clear();
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }

  // Stores the artwork's SVG file in the data folder as a download would.
  void StoreArtwork(const std::string& filename, const std::string& svg) {
    ASSERT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(filename, false), svg), engine::FileError::None);
  }
  void StoreProgress(const std::string& filename, const PlayerArtworkData& record, bool freestyle) {
    ASSERT_EQ(SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName(filename, freestyle)),
              engine::FileError::None);
  }
  static HDWallpaperPtr Record(const std::string& filename) {
    auto wallpaper = std::make_shared<HDWallpaper>();
    wallpaper->wallpaper_image = "file:///" + filename;
    return wallpaper;
  }

  std::filesystem::path root;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::RenderSystem> render;
};

}  // namespace finishing_test
