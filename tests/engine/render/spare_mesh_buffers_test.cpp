// The buffers of meshes that went are kept for the next meshes of the same context:
// a new mesh drawn on them shows its own geometry and layout, not the old one; spares
// beyond the kept number go back to the driver a slice per frame, and all of them with
// their renderer.
#include "engine/render/detail/spare_mesh_buffers.h"
#include "engine/render/gl_context.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using engine::render::detail::SpareMeshBuffers;
using namespace engine;

TEST_F(RenderTest, MeshesDrawnOnSpareBuffersShowOnlyThemselves) {
  Camera* camera = MakeCamera(16, 1.0f, 1);
  const uint64_t context = GLContext::CurrentId();
  ASSERT_NE(context, 0u);
  size_t before = SpareMeshBuffers::Count(context);
  Rgba background = PixelAt(*RenderAndRead(*camera), 1, 8);

  // A textured quad over the left half (uvs: the wider vertex layout), then gone.
  MeshRenderer* quad = MakeShape("quad", Quad(-1, -1, 1, 2, Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1),
                                            Color(1, 0, 0, 1)),
                                 Material::Create(ShaderKind::Solid));
  EXPECT_EQ(PixelAt(*RenderAndRead(*camera), 4, 8).r, 255);
  GameObject::DestroyImmediate(quad->Object());
  EXPECT_EQ(SpareMeshBuffers::Count(context), before + 1);

  // A plain polygon in the middle takes the spare: the left edge is background again.
  MakeShape("polygon", Polygon(16, 0.4f, Color(0, 1, 0, 1)), Material::Create(ShaderKind::Solid));
  auto picture = RenderAndRead(*camera);
  EXPECT_EQ(SpareMeshBuffers::Count(context), before);
  Rgba centre = PixelAt(*picture, 8, 8), left = PixelAt(*picture, 1, 8);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(left.r, background.r);
  EXPECT_EQ(left.g, background.g);
  EXPECT_EQ(left.b, background.b);

  // Many go at once: kept, then handed back a slice per frame down to the kept number.
  std::vector<GameObject*> many;
  for (size_t i = 0; i < SpareMeshBuffers::kKeep + 2 * SpareMeshBuffers::kDeletesPerFrame; ++i)
    many.push_back(MakeShape("s", Polygon(3, 0.1f, Color(0, 0, 1, 1)), Material::Create(ShaderKind::Solid))->Object());
  RenderAndRead(*camera);
  for (GameObject* object : many) GameObject::DestroyImmediate(object);
  size_t spare = SpareMeshBuffers::Count(context);
  EXPECT_GE(spare, SpareMeshBuffers::kKeep + 2 * SpareMeshBuffers::kDeletesPerFrame);
  harness->Step();
  EXPECT_EQ(SpareMeshBuffers::Count(context), spare - SpareMeshBuffers::kDeletesPerFrame);
  for (int i = 0; i < 8; ++i) harness->Step();
  EXPECT_EQ(SpareMeshBuffers::Count(context), SpareMeshBuffers::kKeep);

  render.reset();
  EXPECT_EQ(SpareMeshBuffers::Count(context), 0u);
}

}  // namespace
}  // namespace render_test
