/*
 * Turns stored artworks into finished PNGs through WaterMark and checks the pixels, the shared
 * file and the album copies. Compose parses the stored SVG, hands it to ShareImage and runs frames
 * until the capture is counted; the tests then read lastPng. Pictures are judged twice, by a few
 * probed points and by comparison with a golden file. Sharing and saving continue after the
 * capture, so those tests run further frames before they look at the disk. The last test checks
 * the gallery file name alone, without a renderer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/device/desktop_share_sheet.h"
#include "engine/render/image_codec.h"
#include "engine/storage/atomic_file.h"
#include "engine/vector/svg_parser.h"
#include "tests/app/finishing/finishing_fixture.h"

namespace finishing_test {
namespace {

namespace fs = std::filesystem;

const std::vector<Box> kBoxes = {
    {40, 40, 200, 200, "#E03030"},    // shape 0, red
    {272, 40, 200, 200, "#FFFFFF"},   // shape 1, white
    {40, 272, 432, 200, "#3060E0"},   // shape 2, blue
};

// The 2 x 2 size is only a start; loading the PNG gives the texture the picture's own size. Null
// means that the bytes did not decode.
std::shared_ptr<engine::Texture2D> Decode(const std::vector<uint8_t>& png) {
  auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA32);
  if (texture->LoadImage(png) != engine::ImageError::None) return nullptr;
  return texture;
}

// The colour of the picture at an SVG point (the picture is upright, y down as in the file).
engine::Color At(const engine::Texture2D& picture, float svgX, float svgY) {
  // The artworks use a 512-unit view box, so this is pixels per SVG unit.
  float scale = static_cast<float>(WaterMark::kSize) / 512.0f;
  // GetPixel counts rows from the bottom and SVG from the top, hence the flip. If kSize were 1024,
  // the point (140, 372) would be read at x 280 and y 1023 - 744 = 279.
  return picture.GetPixel(static_cast<int>(svgX * scale), WaterMark::kSize - 1 - static_cast<int>(svgY * scale));
}

::testing::AssertionResult Near(engine::Color actual, const char* expectedHtml) {
  // expectedHtml must be a valid colour, as the result is dereferenced unchecked.
  engine::Color expected = *engine::Color::TryParseHtmlString(expectedHtml);
  // The worst single channel decides, so an error in one channel is not averaged away by the other
  // two. Alpha is not compared. 0.05 is a little under 13 steps of 255.
  float worst = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                          std::abs(actual.b - expected.b)});
  if (worst <= 0.05f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not "
                                       << expectedHtml;
}

// Against tests/app/finishing/golden/<name>.png: a pixel differs when a channel is off
// by more than 12 of 255; at most 0.5 % may differ. The picture made is written to
// <build>/finishing_test_output; NUMBRUSH_UPDATE_GOLDEN=1 rewrites the golden picture.
::testing::AssertionResult MatchesGolden(const std::vector<uint8_t>& png, const std::string& name) {
  fs::path golden = fs::path(NUMBRUSH_SOURCE_DIR) / "tests/app/finishing/golden" / (name + ".png");
  fs::path output = fs::path(NUMBRUSH_BINARY_DIR) / "finishing_test_output";
  fs::create_directories(output);
  // Written before any comparison, so a failing run leaves its picture behind to look at. The
  // stream is a temporary and closes at the end of the statement.
  std::ofstream(output / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                   static_cast<std::streamsize>(png.size()));
  const char* update = std::getenv("NUMBRUSH_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the golden. The function then returns success without
  // comparing, so such a run proves nothing about the picture.
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                  static_cast<std::streamsize>(png.size()));
    return ::testing::AssertionSuccess();
  }
  engine::FileReadResult expectedBytes = engine::AtomicFile::Read(golden.string());
  if (!expectedBytes.Ok()) return ::testing::AssertionFailure() << "no golden picture " << golden;
  auto expected = Decode(std::vector<uint8_t>(expectedBytes.content.begin(), expectedBytes.content.end()));
  auto actual = Decode(png);
  if (!expected || !actual) return ::testing::AssertionFailure() << "a picture does not decode";
  // The loop below uses one index for both pixel arrays, so equal sizes are a precondition for it
  // and not just a nicer message.
  if (expected->Width() != actual->Width() || expected->Height() != actual->Height())
    return ::testing::AssertionFailure() << "size " << actual->Width() << "x" << actual->Height() << ", golden "
                                         << expected->Width() << "x" << expected->Height();
  std::vector<uint8_t> a = actual->GetPixels32(), e = expected->GetPixels32();
  size_t differing = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(e[i + c])) > 12) {
        // Leaves the channel loop at the first bad channel, so a pixel with three wrong channels
        // counts once and the share stays a share of pixels.
        ++differing;
        break;
      }
  // Four bytes make a pixel. In a picture of 1000 x 1000, for example, 5000 differing pixels would
  // still pass and 5001 would not.
  double share = static_cast<double>(differing) / static_cast<double>(a.size() / 4);
  if (share <= 0.005) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << share * 100 << " % of the pixels differ from " << golden;
}

class CompositionTest : public FinishingTest {
 protected:
  // Composes the stored artwork and runs frames until the capture has made its PNG.
  std::shared_ptr<engine::Texture2D> Compose(const std::string& filename, bool save = false) {
    WaterMark* mark = WaterMark::FindOrCreate();
    // Reads the artwork back from the data folder, so StoreArtwork must have run for this name.
    std::optional<std::string> text = SVG::Utils::GetSvgData(filename);
    EXPECT_TRUE(text);
    engine::vector::ParseResult parsed = engine::vector::SvgParser::Parse(text.value_or(""));
    EXPECT_TRUE(parsed.scene) << parsed.error;
    if (!parsed.scene) return nullptr;
    // The PNG is made in a later frame, not inside ShareImage. Taking the count first lets the
    // wait tell this capture from earlier ones, as the mark is reused between calls.
    int before = mark->capturesDone;
    mark->ShareImage(*parsed.scene, filename, save);
    EXPECT_TRUE(harness->RunUntil([&] { return mark->capturesDone > before; }, 30));
    // lastPng holds the latest capture only; a test that needs an earlier picture has to copy it
    // before composing again.
    return Decode(mark->lastPng);
  }
  WaterMark& Mark() { return *WaterMark::FindOrCreate(); }
};

struct CompositionCase {
  const char* name;
  const char* filename;
  eState mode;
  std::vector<std::pair<engine::Vector2, const char*>> probes;  // SVG point, colour
};

TEST_F(CompositionTest, ThreeKindsOfPictureMatchTheirGoldens) {
  const engine::Color green = *engine::Color::TryParseHtmlString("#30C050");
  // The probes sit at the box centres, clear of the 4-unit markers a quarter of the way in. (40,
  // 140) lies on the left edge of shape 0, where the outline of width 6 covers x 37 to 43, so it
  // checks the line colour.
  const std::vector<CompositionCase> cases = {
      // The file's own fills; the white shape is left out, so the sheet shows.
      {"numbered", "boxes.svg", eState::Basic, {{{140, 140}, "#E03030"}, {{372, 140}, "#FFFFFF"},
                                                {{256, 372}, "#3060E0"}, {{40, 140}, "#202020"}}},
      // The photograph through every shape, no fill drawn.
      {"special", "photo_special.svg", eState::Basic, {{{140, 140}, "#30C050"}, {{256, 372}, "#30C050"},
                                                       {{372, 140}, "#30C050"}}},
      // Only what the player painted: shape 2 green, shape 0 orange, shape 1 untouched.
      {"freestyle", "painted.svg", eState::Freestyle, {{{140, 140}, "#FFA500"}, {{372, 140}, "#FFFFFF"},
                                                      {{256, 372}, "#00FF00"}}},
  };
  StoreArtwork("boxes.svg", ArtworkSvg(kBoxes));
  StoreArtwork("photo_special.svg", ArtworkSvg(kBoxes, PhotoBase64(512, green)));
  StoreArtwork("painted.svg", ArtworkSvg(kBoxes));
  PlayerArtworkData painted;
  painted.coloredShapes = {2, 0};
  // Entry i colours the shape in entry i of coloredShapes. The order 2, 0 differs from the shape
  // order on purpose: colours matched by shape number would come out wrong.
  painted.freestyleColor = {"00FF00", "FFA500"};
  StoreProgress("painted.svg", painted, true);

  for (const CompositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // ShareImage is not told the mode, so it has to be set in the gallery before composing.
    GalleryManager::Instance()->SetState(c.mode);
    auto picture = Compose(c.filename);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), WaterMark::kSize);
    EXPECT_EQ(picture->Height(), WaterMark::kSize);
    // The probes name the point and colour that went wrong, which the golden's percentage cannot;
    // the golden in turn catches faults between the probes.
    for (const auto& [point, colour] : c.probes) EXPECT_TRUE(Near(At(*picture, point.x, point.y), colour)) << point.x << "," << point.y;
    EXPECT_TRUE(MatchesGolden(Mark().lastPng, c.name));
    // The stage is off again and the container gone once the PNG is made.
    harness->Step();
    EXPECT_FALSE(Mark().content->ActiveSelf());
    EXPECT_EQ(Mark().artWorkContainer.Get(), nullptr);
  }
}

TEST_F(CompositionTest, SharingWritesShareDotPngEachTimeAndOpensTheSheet) {
  auto sheet = std::make_shared<engine::DesktopShareSheet>();
  auto launcher = std::make_shared<engine::RecordingProcessLauncher>();
  engine::Device::SetShareSheet(sheet);
  engine::Device::SetProcessLauncher(launcher);
  StoreArtwork("boxes.svg", ArtworkSvg(kBoxes));
  StoreArtwork("other.svg", ArtworkSvg({{0, 0, 512, 512, "#30C050"}}));

  std::vector<std::vector<uint8_t>> shared;
  // Two different artworks, so that a file left over from the first share could not pass for the
  // second.
  for (const char* name : {"boxes.svg", "other.svg"}) {
    ASSERT_TRUE(Compose(name));
    harness->Step();
    engine::FileReadResult file = engine::AtomicFile::Read(WaterMark::SharePath());
    ASSERT_TRUE(file.Ok());
    shared.emplace_back(file.content.begin(), file.content.end());
    // The shared file must be the captured PNG byte for byte, not a second encoding of it.
    EXPECT_EQ(shared.back(), Mark().lastPng);
  }
  EXPECT_NE(shared[0], shared[1]);  // the second share replaced the first
  ASSERT_NE(sheet->Sheet(), nullptr);
  EXPECT_EQ(Mark().lastRequest, "share");
}

TEST_F(CompositionTest, SavingPutsEachPictureInTheProductAlbumAndReportsBack) {
  engine::Device::SetShareSheet(std::make_shared<engine::DesktopShareSheet>());
  std::vector<std::pair<bool, std::string>> outcomes;
  // The callback holds a reference to the local list, so it must not outlive this test; TearDown
  // clears it.
  WaterMark::OnSaveGalleryUpdated = [&](bool success, const std::string& path) { outcomes.emplace_back(success, path); };
  StoreArtwork("boxes.svg", ArtworkSvg(kBoxes));
  for (int i = 0; i < 2; ++i) {
    // Saves have a counter of their own because Compose returns when the capture is done, which
    // can be before the file is in the album.
    int before = Mark().savesDone;
    ASSERT_TRUE(Compose("boxes.svg", true));
    ASSERT_TRUE(harness->RunUntil(
        [&] {
          // Harness frames take almost no real time, so the short sleep gives the save time to
          // finish between checks.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return Mark().savesDone > before;
        },
        5000));
  }
  ASSERT_EQ(outcomes.size(), 2u);
  // The pictures folder comes from the gallery.folder setting made in SetUp, with a subfolder
  // named after the product.
  fs::path album = root / "pictures" / engine::Device::ProductName();
  for (const auto& [success, path] : outcomes) {
    EXPECT_TRUE(success);
    EXPECT_EQ(fs::path(path).parent_path(), album);
    EXPECT_EQ(fs::path(path).extension(), ".png");
    EXPECT_TRUE(fs::exists(path));
  }
  // Gallery names are only precise to the second and both saves can fall within one, so the second
  // must get another name instead of overwriting the first.
  EXPECT_NE(outcomes[0].second, outcomes[1].second);  // the second save lost nothing
  engine::FileReadResult saved = engine::AtomicFile::Read(outcomes[1].second);
  EXPECT_EQ(std::vector<uint8_t>(saved.content.begin(), saved.content.end()), Mark().lastPng);
}

TEST(GalleryFileNameTest, UsesTheTwelveHourClock) {
  struct Case {
    int hour, minute, second;
    const char* expected;
  };
  // Hour 0 and hour 12 are both written 12, 13 becomes 01 and 23 becomes 11. The name has no
  // morning or afternoon mark, so 01:07:00 and 13:07:00 of one day give the same text, and the
  // name alone does not make a file unique.
  for (const Case& c : std::vector<Case>{{0, 5, 9, "2026_03_07_12_05_09.png"},
                                         {13, 7, 0, "2026_03_07_01_07_00.png"},
                                         {12, 30, 45, "2026_03_07_12_30_45.png"},
                                         {23, 59, 59, "2026_03_07_11_59_59.png"},
                                         {9, 0, 0, "2026_03_07_09_00_00.png"}}) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March, the 03 in the names.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(WaterMark::GalleryFileName(t), c.expected) << c.hour << ":" << c.minute;
  }
}

}  // namespace
}  // namespace finishing_test
