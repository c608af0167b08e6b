// The frame's render phase on the screen target: cameras, overlay passes through
// Batch2D, screen capture and the "screenshot" script command.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/automation/script_commands.h"
#include "engine/automation/script_runner.h"
#include "engine/render/batch_2d.h"
#include "engine/render/image_codec.h"
#include "engine/render/render_script_commands.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// A script runner on one frame and a screenshot to file, the script commands registered.
ScriptRunner* StartScreenshotScript(const std::filesystem::path& file) {
  ScriptCommands::RegisterBuiltins();
  RegisterRenderScriptCommands();
  GameObject* runnerObject = GameObject::Create("runner");
  auto* runner = runnerObject->AddComponent<ScriptRunner>();
  runner->SetScript("frames 1\nscreenshot \"" + file.string() + "\"\n", "test script");
  return runner;
}

TEST_F(RenderTest, OverlayPassesDrawOverCamerasInOrderWithClipping) {
  MakeScreenCamera(Color(0, 0, 0));
  MakeShape("scene", Quad(-1, -1, 2, 2, Color(0, 0, 1)), Material::Create(ShaderKind::Solid));
  auto glyphs = Texture2D::Create(2, 1, TextureFormat::Alpha8);
  glyphs->SetPixel(0, 0, Color(1, 1, 1, 1));
  glyphs->SetPixel(1, 0, Color(1, 1, 1, 0));
  glyphs->SetFilterMode(FilterMode::Point);
  glyphs->Apply();
  int calls = -1;
  int late = render->AddOverlayPass(10, [&](Batch2D& batch) {
    batch.DrawQuad(Rect(0, 0, 32, 64), nullptr, Rect(0, 0, 1, 1), Color(0, 1, 0, 1));  // over the earlier pass
    calls = batch.DrawCalls();
  });
  render->AddOverlayPass(0, [&](Batch2D& batch) {
    batch.SetClipRect(Rect(0, 0, 64, 16));
    batch.DrawQuad(Rect(0, 0, 64, 64), glyphs.get(), Rect(0, 0, 1, 1), Color(1, 0, 0, 1));
    batch.ClearClipRect();
  });
  harness->Step();
  Texture2D shot(1, 1);
  ASSERT_TRUE(render->CaptureScreen(shot));
  ASSERT_EQ(shot.Width(), 64);
  Rgba leftBottom = PixelAt(shot, 10, 5), rightBottom = PixelAt(shot, 40, 5), rightBottomGap = PixelAt(shot, 50, 5),
       rightTop = PixelAt(shot, 40, 40), left = PixelAt(shot, 10, 40);
  EXPECT_EQ(left.g, 255);                 // the later pass covers the left half
  EXPECT_EQ(rightBottom.b, 255);          // glyph texel 1 is transparent: scene shows
  EXPECT_EQ(rightBottomGap.b, 255);
  EXPECT_EQ(rightTop.b, 255);             // clipped away above y = 16
  EXPECT_EQ(leftBottom.g, 255);
  EXPECT_EQ(calls, 1);  // the first pass's draw went at its clip change; this one waits for the end
  render->RemoveOverlayPass(late);
  harness->Step();
  ASSERT_TRUE(render->CaptureScreen(shot));
  Rgba coverage = PixelAt(shot, 10, 5);
  EXPECT_EQ(coverage.r, 255);  // glyph texel 0 covers: tinted red
  EXPECT_EQ(PixelAt(shot, 10, 40).b, 255);
}

TEST_F(RenderTest, ScreenshotCommandWritesTheScreenAsPng) {
  MakeScreenCamera(Color(1, 0.5f, 0));
  std::filesystem::path dir = std::filesystem::path(NUMBRUSH_BINARY_DIR) / "render_test_output" / "shots";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "frame.png";
  ScriptRunner* runner = StartScreenshotScript(file);
  ASSERT_TRUE(harness->RunUntil([&] { return runner->Finished() || runner->Failed(); }, 20));
  EXPECT_FALSE(runner->Failed());
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no " << file;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImageDecodeResult png = ImageCodec::Decode(bytes);
  ASSERT_TRUE(png.Ok()) << png.message;
  EXPECT_EQ(png.image.width, Screen::Width());
  EXPECT_EQ(png.image.height, Screen::Height());
  EXPECT_EQ(png.image.channels, 3);
  EXPECT_EQ(png.image.pixels[0], 255);
  EXPECT_NEAR(png.image.pixels[1], 128, 1);
}

TEST_F(RenderTest, ScreenshotCommandRefusesAFolderThatDoesNotExist) {
  MakeScreenCamera(Color(1, 0.5f, 0));
  std::filesystem::path dir = std::filesystem::path(NUMBRUSH_BINARY_DIR) / "render_test_output" / "missing";
  std::filesystem::remove_all(dir);
  std::filesystem::path file = dir / "deeper" / "frame.png";
  ScriptRunner* runner = StartScreenshotScript(file);
  ASSERT_TRUE(harness->RunUntil([&] { return runner->Finished() || runner->Failed(); }, 20));
  EXPECT_TRUE(runner->Failed());
  EXPECT_FALSE(std::filesystem::exists(dir));  // no folder was made on the way
}

TEST_F(RenderTest, NothingToCaptureBeforeTheFirstFrame) {
  Texture2D shot(1, 1);
  EXPECT_FALSE(render->CaptureScreen(shot));
  std::string error;
  EXPECT_FALSE(render->SaveScreenshot("unused.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace render_test
