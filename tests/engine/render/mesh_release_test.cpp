// Meshes keep their colours once when all are equal, and a mesh given a refill source
// lets its CPU copy go once drawn: it draws the same, a new GL context brings the
// geometry back from the source, and changes made afterwards show.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Checks that the memory a mesh saves on the CPU side stays invisible to its readers. The first
// test compares colour lists that can be stored once with mixed ones, through the same getters.
// The second gives a mesh a refill callback, draws it so that its CPU copy goes, and then walks
// through new contexts, edits and a clear, counting how often the callback runs. Its steps share
// one mesh, one camera and one refill colour, so they depend on running in the order listed. The
// single-colour list for three vertices is the trap in the first test: the missing entries must
// read as white, not repeat the red.
TEST(MeshStorage, ColoursReadBackPerVertexWhetherUniformOrMixed) {
  struct Case {
    const char* name;
    std::vector<Color> colors;
    bool translucent;
  };
  const Color red(1, 0, 0, 1), half(0, 0, 1, 0.5f);
  std::vector<Case> cases = {
      {"all equal", {red, red, red}, false},
      {"all equal, translucent", {half, half, half}, true},
      {"mixed", {red, half, red}, true},
      {"shorter than the positions", {red}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = Mesh::Create("m");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetColors(c.colors);
    mesh->SetTriangles({0, 1, 2});
    EXPECT_EQ(mesh->Colors(), c.colors);
    EXPECT_EQ(mesh->ColorCount(), c.colors.size());
    EXPECT_EQ(mesh->HasTranslucentColors(), c.translucent);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(mesh->ColorAt(i), i < c.colors.size() ? c.colors[i] : Color::White());
  }
}

TEST_F(RenderTest, ReleasedMeshDrawsTheSameAfterANewContextAndAfterChanges) {
  const Color green(0, 1, 0, 1), blue(0, 0, 1, 1);
  // The source gives the geometry as it stands: after the change below, the new one.
  int refills = 0;
  Color refillColor = green;
  // Reads refillColor by reference at the time of the call, so a later refill delivers whatever
  // colour is current then.
  auto fill = [&](Mesh& target) {
    auto shape = Polygon(16, 0.8f, refillColor);
    target.SetVertices(shape->Vertices());
    target.SetColors(shape->Colors());
    target.SetTriangles(shape->Triangles());
  };
  auto mesh = Mesh::Create("released");
  fill(*mesh);
  // The first fill above is made directly and is not counted; refills counts only calls made by
  // the mesh. The callback refers to locals of this test, so they have to outlive its use.
  mesh->ReleaseAfterUpload([&](Mesh& target) {
    ++refills;
    fill(target);
  });
  Camera* camera = MakeCamera(16, 1.0f, 1);
  MakeShape("shape", mesh, Material::Create(ShaderKind::Solid));
  auto centre = [&] {
    auto picture = RenderAndRead(*camera);
    return PixelAt(*picture, 8, 8);
  };
  auto expectColour = [&](Rgba p, Color c) {
    EXPECT_EQ(p.r, int(c.r * 255));
    EXPECT_EQ(p.g, int(c.g * 255));
    EXPECT_EQ(p.b, int(c.b * 255));
  };

  // before runs first, then a frame is drawn; shown is the expected centre colour and refillsAfter
  // the running total, not the number for this step.
  struct Step {
    const char* name;
    std::function<void()> before;
    Color shown;
    int refillsAfter;
  };
  std::vector<Step> steps = {
      {"first draw uploads and lets the copy go", [] {}, green, 0},
      {"a second draw needs no copy", [] {}, green, 0},
      {"a new context refills once", [&] {
         // The old render system is destroyed before the new one is created, so the two never
         // exist together. The camera then needs a new target, as its previous one was made under
         // the old system.
         render.reset();
         render = RenderSystem::CreateHeadless();
         ASSERT_TRUE(render);
         camera->SetTargetTexture(RenderTexture::Create(16, 16, 1));
       }, green, 1},
      {"a colour change on the released mesh keeps its positions", [&] {
         // SetColors supplies colours only, so positions and triangles have to come back from the
         // source, which raises the count from 1 to 2. refillColor is still green while SetColors
         // runs and turns blue afterwards for later refills.
         mesh->SetColors(std::vector<Color>(17, blue));
         refillColor = blue;
       }, blue, 2},
      {"cleared and filled anew, with no refill", [&] {
         refillColor = Color(1, 0, 0, 1);
         // Clear drops the old geometry and fill supplies all of it again, so nothing has to be
         // fetched from the source and the count stays at 2.
         mesh->Clear();
         fill(*mesh);
       }, Color(1, 0, 0, 1), 2},
      {"another context refills the new geometry", [&] {
         render.reset();
         render = RenderSystem::CreateHeadless();
         ASSERT_TRUE(render);
         camera->SetTargetTexture(RenderTexture::Create(16, 16, 1));
       }, Color(1, 0, 0, 1), 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    // Drawing comes before the checks because the upload is what lets the CPU copy go.
    expectColour(centre(), step.shown);
    EXPECT_TRUE(mesh->IsCpuCopyReleased());
    EXPECT_EQ(mesh->CpuBytes(), 0u);
    // A centre and 16 rim points make 17 vertices, and 16 triangles make 48 indices. Both counts
    // must be known without the copy; checking refills last would reveal a getter that fetched it.
    EXPECT_EQ(mesh->VertexCount(), 17u);
    EXPECT_EQ(mesh->IndexCount(), 48u);
    EXPECT_EQ(refills, step.refillsAfter);
  }
  // Reading the geometry brings it back; the bounds never went.
  EXPECT_EQ(mesh->Vertices().size(), 17u);
  EXPECT_FALSE(mesh->IsCpuCopyReleased());
  EXPECT_NEAR(mesh->GetBounds().extents.x, 0.8f, 1e-5f);

  // Per-vertex colours and uvs read back the same after they went.
  auto corners = [] { return Quad(-0.9f, -0.9f, 0.4f, 0.4f, Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)); };
  // Differing corner colours keep this mesh from being stored as one colour, and its uvs must
  // survive the release too.
  std::shared_ptr<Mesh> mixed = corners();
  mixed->ReleaseAfterUpload([&](Mesh& target) {
    auto again = corners();
    target.SetVertices(again->Vertices());
    target.SetColors(again->Colors());
    target.SetUVs(again->UVs());
    target.SetTriangles(again->Triangles());
  });
  MakeShape("mixed", mixed, Material::Create(ShaderKind::Solid));
  // The picture is not needed; the draw is made only so that the mesh is uploaded and released.
  RenderAndRead(*camera);
  ASSERT_TRUE(mixed->IsCpuCopyReleased());
  EXPECT_EQ(mixed->ColorAt(1), Color(0, 1, 0, 1));
  EXPECT_EQ(mixed->UVs().size(), 4u);
  EXPECT_EQ(mixed->Colors(), corners()->Colors());
}

}  // namespace
}  // namespace render_test
