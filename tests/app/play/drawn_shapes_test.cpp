// Shapes drawn by the GL renderer keep only the GPU copy of their meshes: taps still
// reach their colliders, fills still show (solid and gradient), and a new GL context
// draws every shape again exactly as it stood.
#include <memory>
#include <string>
#include <vector>

#include "app/coloring/SVGShape.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "tests/support/play_fixture.h"

namespace {

// Two solid squares and one with a red-to-blue gradient, each with its number marker.
const char* kArtwork = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<defs><linearGradient id="g"><stop offset="0" stop-color="#FF0000"/><stop offset="1" stop-color="#0000FF"/></linearGradient></defs>
<g>
<g><rect x="20" y="20" width="140" height="140" fill="#CC3333"/><rect x="80" y="80" width="20" height="20" fill="#FF00FF"/></g>
<g><rect x="190" y="20" width="140" height="140" fill="#3366CC"/><rect x="250" y="80" width="20" height="20" fill="#FF00FF"/></g>
<g><rect x="20" y="300" width="300" height="140" fill="url(#g)"/><rect x="160" y="360" width="20" height="20" fill="#FF00FF"/></g>
</g>
<g><path d="M0 500 L10 500" stroke="#000" fill="none"/></g>
</svg>
)svg";

class DrawnShapesTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    NewContext();
  }
  void TearDown() override {
    render.reset();
    PlayTest::TearDown();
  }
  void NewContext() {
    render.reset();
    render = engine::RenderSystem::CreateHeadless();
    ASSERT_TRUE(render) << "no headless OpenGL (EGL + Mesa) on this machine; run scripts/setup.sh";
    render->SetScreenOnDemand(true);
  }
  // Draws one frame of the screen and keeps its pixels.
  void Draw() {
    render->RequestScreen();
    harness->Step();
    ASSERT_TRUE(render->CaptureScreen(shot));
  }
  engine::Color At(float svgX, float svgY) {
    engine::Vector2 p = ScreenOfSvg(svgX, svgY);
    return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  bool Released(int shape) {
    auto* filter = Manager().shapes[static_cast<size_t>(shape)]->GetComponent<engine::MeshFilter>();
    return filter && filter->SharedMesh()->IsCpuCopyReleased();
  }

  std::unique_ptr<engine::RenderSystem> render;
  engine::Texture2D shot{1, 1, engine::TextureFormat::RGB24};
};

void ExpectNear(engine::Color actual, engine::Color expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 0.03f) << what;
  EXPECT_NEAR(actual.g, expected.g, 0.03f) << what;
  EXPECT_NEAR(actual.b, expected.b, 0.03f) << what;
}

TEST_F(DrawnShapesTest, ReleasedMeshesStillTakeTapsShowFillsAndRedrawInANewContext) {
  std::string path = Write("drawn.svg", kArtwork);
  PlayerArtworkData record;  // document order, the source colours without variants
  record.randomizedOrderList = {0, 1, 2};
  record.randomizardColorList = {*engine::Color::TryParseHtmlString("#CC3333"),
                                 *engine::Color::TryParseHtmlString("#3366CC")};
  EXPECT_EQ(SVG::Utils::SerializeAndSave(record, HdWallpaperExtension::PlayerName("drawn.svg", false)), engine::FileError::None);
  ASSERT_EQ(Open(path), SVGManager::LoadPhase::Ready);
  ASSERT_EQ(Manager().shapes.size(), 3u);
  harness->RunFor(2);  // the loading overlay fades out
  Draw();
  for (int shape = 0; shape < 3; ++shape) EXPECT_TRUE(Released(shape)) << "shape " << shape;
  ExpectNear(At(210, 140), engine::Color::White(), "the unselected blue square is white");

  // The selected colour's square is filled by a tap on its collider.
  ASSERT_EQ(Manager().currentColor, 0);
  TapSvg(50, 50);
  ASSERT_TRUE(Manager().scObjects[0].done);
  // The gradient square is filled: its mesh is tessellated again with the gradient.
  Manager().shapes[2]->FillShape();
  harness->RunFor(2);
  Draw();
  ExpectNear(At(40, 140), *engine::Color::TryParseHtmlString("#CC3333"), "the filled red square");
  engine::Color left = At(30, 420), right = At(310, 420);
  EXPECT_GT(left.r, 0.8f);
  EXPECT_LT(left.b, 0.2f);
  EXPECT_GT(right.b, 0.8f);
  EXPECT_LT(right.r, 0.2f);
  EXPECT_TRUE(Released(2)) << "the refilled gradient mesh let its copy go again once drawn";

  // A new context: every mesh comes back from its shape and the picture is the same.
  std::vector<uint8_t> before(shot.RawPixels().begin(), shot.RawPixels().end());
  NewContext();
  Draw();
  std::vector<uint8_t> after(shot.RawPixels().begin(), shot.RawPixels().end());
  EXPECT_TRUE(before == after) << "the picture changed after the context was replaced";
  for (int shape = 0; shape < 3; ++shape) EXPECT_TRUE(Released(shape)) << "shape " << shape;

  // And taps still reach the colliders, whose positions never went with the meshes.
  Manager().currentColor = Manager().shapes[1]->baseColorID;
  TapSvg(260, 50);
  EXPECT_TRUE(Manager().scObjects[1].done);
}

}  // namespace
