// The catalogue's uncoloured picture of an artwork and the game's own preview of it
// before any fill (white shapes under the line art, rendered off screen) draw the line
// art at one weight, so a cell does not change its look when the player starts colouring.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include <unistd.h>

#include "app/gallery/GalleryManager.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/render/image_codec.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/engine_harness.h"
#include "tools/artwork-generator/artwork_generator.h"
#include "app/artwork-maker/artwork_outputs.h"

namespace {

namespace fs = std::filesystem;

// The dark ink of a picture: the sum over its pixels of (255 - grey) / 255.
double Ink(std::span<const uint8_t> pixels, int channels) {
  double sum = 0;
  // A partial pixel at the end is skipped. Three channels are read per pixel, so channels must be
  // at least 3, and a fourth one (alpha) has no effect. White adds 0, black 1, and a grey of 51
  // adds 204 / 255 = 0.8.
  for (size_t i = 0; i + static_cast<size_t>(channels) <= pixels.size(); i += static_cast<size_t>(channels))
    sum += (255.0 - (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0) / 255.0;
  return sum;
}

// Gives each test its own data folder, a running engine harness and a headless renderer, and
// catches the textures the gallery announces. GamePreview names the picture it waits for, and the
// listener set up here stores it.
class PreviewWeightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("numbrush_preview_weight_" + std::to_string(::getpid()));
    fs::create_directories(folder / "config");
    engine::Settings::Clear();
    engine::Application::Configure({folder.string(), (folder / "config").string(), ""});
    engine::PlayerPrefs::Open((folder / "config").string());
    harness = std::make_unique<engine::EngineHarness>();
    // This may come back null, which the test checks before it draws anything.
    render = engine::RenderSystem::CreateHeadless();
    loaded = GalleryManager::OnImageLoaded.Add(
        [this](const std::string& name, const std::shared_ptr<engine::Texture2D>& texture) {
          if (name == wanted) announced = texture;
        });
    harness->Step();
  }
  void TearDown() override {
    // The listener captures this fixture, so it goes first. The harness and renderer follow, and
    // the folder is deleted once the preferences in it are closed.
    loaded.Reset();
    harness.reset();
    render.reset();
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
    // With an error code, remove_all reports a failed delete here instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // The game's preview of an artwork without progress, from its SVG text.
  std::shared_ptr<engine::Texture2D> GamePreview(const std::string& name, const std::string& svg) {
    auto record = std::make_shared<HDWallpaper>();
    record->id = "1";
    record->wallpaper_image = "https://127.0.0.1:9/catalogue/files/svg/" + name;
    GalleryManager* gallery = GalleryManager::Instance();
    gallery->recentBasicArts.push_back(record);
    // The SVG is put at the artwork's local path before the preview is requested, so the drawing
    // can start from a file on disk.
    EXPECT_EQ(SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(name, false), svg), engine::FileError::None);
    // Both are set before the request: the listener compares names with wanted, and a texture left
    // from the previous case would end the wait at once.
    wanted = name;
    announced.reset();
    EXPECT_TRUE(gallery->ReCreateImageFull(*record));
    // The wait has a limit, so the result is null if no texture arrives, and the caller must check
    // it.
    harness->RunUntil([&] { return announced != nullptr; }, 120);
    return announced;
  }

  fs::path folder;
  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::RenderSystem> render;
  engine::Subscription loaded;
  std::string wanted;
  std::shared_ptr<engine::Texture2D> announced;
};

TEST_F(PreviewWeightTest, TheUncolouredPictureHasTheInkOfTheGamesPreviewBeforeAnyFill) {
  if (!render) GTEST_SKIP() << "no GL renderer";
  // Narrow glass with long leading, and a mandala of fine curves.
  struct Case {
    artgen::Style style;
    uint64_t key;
  } cases[] = {{artgen::Style::StainedGlass, 5}, {artgen::Style::Mandala, 1}};
  for (const Case& c : cases) {
    std::string name = std::string(artgen::ArtworkGenerator::StyleName(c.style)) + "-" + std::to_string(c.key);
    SCOPED_TRACE(name);
    artgen::GeneratedArtwork art = artgen::ArtworkGenerator::Generate(c.style, c.key);
    std::string error;
    std::optional<artwork::ArtworkFiles> files = artwork::ArtworkOutputs::Write(art.document, (folder / "made").string(), name, error);
    ASSERT_TRUE(files) << error;
    std::ifstream svgFile(folder / "made" / files->svg, std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(svgFile)), std::istreambuf_iterator<char>());
    std::ifstream pictureFile(folder / "made" / files->picture, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(pictureFile)), std::istreambuf_iterator<char>());
    engine::ImageDecodeResult picture =
        engine::ImageCodec::Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(picture.Ok()) << picture.message;

    std::shared_ptr<engine::Texture2D> preview = GamePreview(name + ".svg", svg);
    ASSERT_TRUE(preview);
    // Ink is a sum over pixels and not a mean, so the two totals can be compared only at equal
    // sizes.
    ASSERT_EQ(preview->Width(), picture.image.width);
    ASSERT_EQ(preview->Height(), picture.image.height);
    double pictureInk = Ink(picture.image.pixels, picture.image.channels);
    double previewInk = Ink(preview->GetPixels32(), 4);
    // Rules out a nearly blank picture and keeps the division below away from zero.
    ASSERT_GT(pictureInk, 1000);
    // The ratio may lie between 0.9 and 1.1: for a picture ink of 20000, a preview from 18000 to
    // 22000 passes.
    EXPECT_NEAR(previewInk / pictureInk, 1.0, 0.1) << "preview " << previewInk << ", picture " << pictureInk;
  }
}

}  // namespace
