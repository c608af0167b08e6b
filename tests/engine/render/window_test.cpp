// The window's renderer draws the same pixels as the headless one. Runs on SDL's
// offscreen video driver, so it needs no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl_context.h"
#include "engine/window/window.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Builds the scene both renderers draw: a camera and one seven-sided polygon with a checkered
// material. The scene is created afresh for the harness passed in, one Step runs it, and the
// capture then reads the pixels back through the given renderer.
std::vector<uint8_t> DrawScene(std::unique_ptr<RenderSystem>& render, EngineHarness& harness) {
  auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->orthographicSize = 1;
  camera->backgroundColor = Color(0.2f, 0.3f, 0.4f);
  auto material = Material::Create(ShaderKind::Checkered);
  GameObject* shape = GameObject::Create("shape");
  auto* renderer = shape->AddComponent<MeshRenderer>();
  renderer->SetMesh(Polygon(7, 0.9f, Color(1, 0.8f, 0.6f), 5));
  renderer->SetSharedMaterial(material);
  harness.Step();
  Texture2D shot(1, 1);
  EXPECT_TRUE(render->CaptureScreen(shot));
  auto span = shot.RawPixels();
  // The bytes are copied out because shot dies on return and would leave the span dangling.
  return {span.begin(), span.end()};
}

TEST(Window, DrawsTheSamePixelsAsHeadless) {
  // The final 0 keeps a driver already chosen in the environment. This has to come before
  // Window::Open for SDL to see it.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<uint8_t> headless, windowed;
  {
    // The block destroys this renderer and then its harness before the windowed pair is made.
    EngineHarness harness;
    auto render = RenderSystem::CreateHeadless();
    ASSERT_TRUE(render);
    Screen::SetSize(120, 200);
    headless = DrawScene(render, harness);
  }
  std::string error;
  WindowOptions options;
  options.width = 120;
  options.height = 200;
  options.vsync = false;
  std::unique_ptr<Window> window = Window::Open(options, error);
  if (!window) GTEST_SKIP() << "no SDL window even on the offscreen driver: " << error;
  {
    EngineHarness harness;
    auto render = std::make_unique<RenderSystem>(window->TakeContext());
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(Screen::Width(), window->DrawableWidth());
    // The same 120 by 200 as the headless run, so the two pixel vectors can be compared byte for
    // byte.
    Screen::SetSize(120, 200);
    windowed = DrawScene(render, harness);
  }
  // The window goes only after the renderer that took its context has been destroyed at the end of
  // the block.
  window.reset();
  Screen::Reset();
  ASSERT_EQ(headless.size(), windowed.size());
  EXPECT_TRUE(headless == windowed) << "window pixels differ from headless pixels";
}

}  // namespace
}  // namespace render_test
