// Screen and world point conversion of the orthographic camera, and Main().
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

struct PointCase {
  Vector3 cameraPosition;
  float size;
  Vector3 screen;
  Vector3 world;
  const char* name;
};
// Prints the case by name in test output (instead of its bytes).
void PrintTo(const PointCase& c, std::ostream* out) { *out << c.name; }

class CameraPoints : public RenderTest, public ::testing::WithParamInterface<PointCase> {};

// A 200 x 100 target: aspect 2, so a size of 1 shows 4 x 2 world units.
TEST_P(CameraPoints, ConvertBothWays) {
  const PointCase& c = GetParam();
  Camera* camera = MakeCamera(1, c.size);
  camera->SetTargetTexture(RenderTexture::Create(200, 100));
  camera->Object()->SetPosition(c.cameraPosition);
  Vector3 world = camera->ScreenToWorldPoint(c.screen);
  EXPECT_NEAR(world.x, c.world.x, 1e-4);
  EXPECT_NEAR(world.y, c.world.y, 1e-4);
  Vector3 back = camera->WorldToScreenPoint(world);
  EXPECT_NEAR(back.x, c.screen.x, 1e-3);
  EXPECT_NEAR(back.y, c.screen.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Render, CameraPoints,
                         ::testing::Values(PointCase{{0, 0, 0}, 1, {100, 50, 0}, {0, 0, 0}, "CentreIsTheCameraPosition"},
                                           PointCase{{0, 0, 0}, 1, {0, 0, 0}, {-2, -1, 0}, "BottomLeftCorner"},
                                           PointCase{{0, 0, 0}, 1, {200, 100, 0}, {2, 1, 0}, "TopRightCorner"},
                                           PointCase{{3, -1, 0}, 0.5f, {150, 75, 0}, {3.5f, -0.75f, 0}, "MovedAndZoomedIn"},
                                           PointCase{{0, 0, -10}, 2, {50, 50, 10}, {-2, 0, 0}, "ZoomedOutWithDepth"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, ScreenCamerasFollowTheScreenAndMainIsTheLowestDepth) {
  Screen::SetSize(300, 600);
  Camera* a = MakeCamera(1, 1);
  a->SetTargetTexture(nullptr);
  a->depth = 1;
  Camera* b = MakeCamera(1, 1);
  b->SetTargetTexture(nullptr);
  b->depth = -1;
  MakeCamera(16, 1)->depth = -5;  // renders to a texture: never the main camera
  EXPECT_FLOAT_EQ(a->Aspect(), 0.5f);
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), a);
}

}  // namespace
}  // namespace render_test
