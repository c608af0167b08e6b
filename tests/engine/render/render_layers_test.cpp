// Render layers: the off-screen layer is drawn only by a camera that asks for it, and a
// camera whose object is inactive draws nothing.
#include "engine/render/render_layers.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using engine::Color;
using engine::RenderLayers::Mask;
using engine::RenderLayers::OffScreen;

class RenderLayersTest : public RenderTest {};

std::shared_ptr<engine::Material> Solid() { return engine::Material::Create(engine::ShaderKind::Solid); }

TEST_F(RenderLayersTest, OnlyACameraThatNamesTheOffScreenLayerDrawsIt) {
  // A red square on the default layer and, over it, a parent with a blue child put on
  // the off-screen layer as a whole.
  MakeShape("default", Quad(-1, -1, 2, 2, Color(1, 0, 0), Color(1, 0, 0), Color(1, 0, 0), Color(1, 0, 0)), Solid(), {0, 0, 1});
  engine::GameObject* stage = engine::GameObject::Create("stage");
  MakeShape("off", Quad(-1, -1, 2, 2, Color(0, 0, 1), Color(0, 0, 1), Color(0, 0, 1), Color(0, 0, 1)), Solid(), {0, 0, 0}, stage);
  engine::RenderLayers::SetLayerRecursively(*stage, OffScreen);
  EXPECT_EQ(stage->Child(0)->layer, OffScreen);

  engine::Camera* player = MakeCamera(16, 2, 1);
  EXPECT_EQ(player->cullingMask, engine::RenderLayers::DefaultCullingMask);
  Rgba seen = PixelAt(*RenderAndRead(*player), 8, 8);
  EXPECT_EQ(seen.r, 255);
  EXPECT_EQ(seen.b, 0);

  engine::Camera* preview = MakeCamera(16, 2, 1);
  preview->cullingMask = Mask(OffScreen);
  preview->backgroundColor = Color(1, 1, 1, 1);
  seen = PixelAt(*RenderAndRead(*preview), 8, 8);
  EXPECT_EQ(seen.b, 255);
  EXPECT_EQ(seen.r, 0);
  EXPECT_EQ(Mask(-1), 0u);
  EXPECT_EQ(Mask(32), 0u);
}

TEST_F(RenderLayersTest, ACameraDrawsOnlyWhileItsObjectIsActive) {
  MakeShape("square", Quad(-1, -1, 2, 2, Color(0, 0, 1), Color(0, 0, 1), Color(0, 0, 1), Color(0, 0, 1)), Solid());
  engine::Camera* camera = MakeCamera(16, 2, 1);
  camera->Object()->SetActive(false);
  harness->Step();
  EXPECT_EQ(render->LastDrawCount(), 0);
  camera->Object()->SetActive(true);
  harness->Step();
  EXPECT_EQ(render->LastDrawCount(), 1);
}

}  // namespace
}  // namespace render_test
