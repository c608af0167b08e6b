// The coloring camera: pan bounds, pinch zoom with its limits and the twice-per-frame
// rule, the glide, the hint focus and the three events.
#include <cmath>
#include <set>

#include "app/coloring/NumbersManager.h"
#include "engine/input/input.h"
#include "tests/support/play_fixture.h"

namespace {

class CameraTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    std::vector<TestRect> rects = {{40, 40, 60, 60, "#CC3333", true}, {300, 300, 40, 40, "#CC3333"},
                                   {200, 40, 60, 60, "#3366CC", true}};
    ASSERT_EQ(OpenRects("camera.svg", rects), SVGManager::LoadPhase::Ready);
    sizeReports = 0;
    moves = 0;
    stops = 0;
    sizeSub = Camera().OnCameraOrthoSizeChange.Add([this](float w) {
      ++sizeReports;
      lastWidth = w;
    });
    movedSub = Camera().OnCameraMoved.Add([this] { ++moves; });
    stopSub = Camera().OnStop.Add([this] { ++stops; });
  }
  void TearDown() override {
    sizeSub.Reset();
    movedSub.Reset();
    stopSub.Reset();
    PlayTest::TearDown();
  }
  // Two fingers about the screen centre, span a, then span b in the next frame.
  void Pinch(float a, float b) {
    engine::Vector2 c{540, 960};
    input->PointerDown(0, {c.x - a / 2, c.y});
    input->PointerDown(1, {c.x + a / 2, c.y});
    harness->Step();
    first = {c.x - b / 2, c.y};
    second = {c.x + b / 2, c.y};
    input->PointerMove(0, first);
    input->PointerMove(1, second);
    harness->Step();
  }
  // Both fingers up where they are (a release elsewhere would be one more move).
  void Lift() {
    input->PointerUp(0, first);
    input->PointerUp(1, second);
    harness->RunFrames(3);
  }
  engine::Vector2 first, second;

  int sizeReports = 0, moves = 0, stops = 0;
  float lastWidth = 0;
  engine::Subscription sizeSub, movedSub, stopSub;
};

TEST_F(CameraTest, PinchZoomsTwicePerFrameAndStopsAtTheLimits) {
  float max = Camera().maxZoom;
  EXPECT_FLOAT_EQ(Camera().minZoom, max * 0.04f);
  EXPECT_FLOAT_EQ(Camera().Size(), max);
  Pinch(200, 300);  // 100 px wider: 1.0 size units per pass, two passes
  EXPECT_NEAR(Camera().Size(), max - 2.0f, 1e-4f);
  // The first pinch reports at once (the stored width starts at -1), then each pass.
  EXPECT_EQ(sizeReports, 3);
  EXPECT_NEAR(lastWidth, Camera().GetCameraPixelWidth(), 1e-5f);
  EXPECT_GE(moves, 1);
  Lift();

  // Past the minimum: the size stays at the limit and the camera does not move.
  engine::Vector3 before = Camera().Object()->Position();
  Pinch(100, 900);
  EXPECT_FLOAT_EQ(Camera().Size(), Camera().minZoom);
  EXPECT_EQ(Camera().Object()->Position(), before);
  Lift();
  Pinch(900, 100);
  EXPECT_FLOAT_EQ(Camera().Size(), max);
  Lift();
}

TEST_F(CameraTest, FingerOnTheInterfaceZoomsOncePerFrame) {
  engine::Input::SetPointerOverUIProvider([](int id) { return id == 1; });
  float max = Camera().maxZoom;
  Pinch(200, 300);
  EXPECT_NEAR(Camera().Size(), max - 1.0f, 1e-4f);
  Lift();
}

TEST_F(CameraTest, PanStaysInBoundsAndStillFingerDoesNothing) {
  EXPECT_FLOAT_EQ(Camera().xBoundsMax, 2.56f);
  EXPECT_FLOAT_EQ(Camera().yBoundsMin, -2.56f);
  input->PointerDown(0, {540, 960});
  harness->RunFrames(3);  // pressed, not moving
  EXPECT_EQ(Camera().Object()->Position(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(moves, 0);
  int stopsWhileDown = stops;
  for (int i = 0; i < 20; ++i) {
    input->PointerMove(0, {540.0f - 200.0f * (i + 1), 960.0f + 200.0f * (i + 1)});
    harness->Step();
  }
  engine::Vector3 p = Camera().Object()->Position();
  EXPECT_FLOAT_EQ(p.x, 2.56f);
  EXPECT_FLOAT_EQ(p.y, -2.56f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_GT(moves, 0);
  EXPECT_EQ(stops, stopsWhileDown);
  input->PointerUp(0, {0, 0});
  harness->RunFrames(4);
  EXPECT_GE(stops, stopsWhileDown + 2);  // every frame without a finger
}

TEST_F(CameraTest, GlideBlocksTouchesForItsDuration) {
  Camera().StartLerpToCenter();  // already at the full view: still runs 0.3 s
  input->PointerDown(0, {540, 960});
  harness->Step();
  int stopsBefore = stops;
  for (int i = 0; i < 10; ++i) {  // about 0.17 s
    input->PointerMove(0, {540.0f + 10 * (i + 1), 960});
    harness->Step();
  }
  EXPECT_EQ(Camera().Object()->Position(), engine::Vector3(0, 0, 0));
  EXPECT_FALSE(Camera().moveAllowed);
  input->PointerUp(0, {640, 960});
  harness->RunFrames(3);
  EXPECT_EQ(stops, stopsBefore);  // no stop reports while gliding
  harness->RunFor(0.2);
  EXPECT_TRUE(Camera().moveAllowed);
  EXPECT_FALSE(Camera().isLerping);
  EXPECT_FLOAT_EQ(Camera().storedWidthSize, Camera().GetCameraPixelWidth());
  input->PointerDown(0, {540, 960});
  harness->Step();
  input->PointerMove(0, {600, 960});
  harness->Step();
  EXPECT_LT(Camera().Object()->Position().x, 0.0f);
}

TEST_F(CameraTest, GlideReturnsLinearlyToTheFullView) {
  Pinch(200, 400);
  Lift();
  Camera().Object()->SetPosition({1, 1, 0});
  float startSize = Camera().Size();
  Camera().StartLerpToCenter();
  harness->RunFor(0.15);
  float size = Camera().Size();
  EXPECT_GT(size, startSize);
  EXPECT_LT(size, Camera().maxZoom);
  harness->RunFor(0.25);
  EXPECT_FLOAT_EQ(Camera().Size(), Camera().maxZoom);
  EXPECT_EQ(Camera().Object()->Position(), engine::Vector3(0, 0, 0));
}

TEST_F(CameraTest, HintFocusGoesToALabelOrTheShapeAndReportsOnce) {
  // Colour 0 has a labelled shape (0) and one without a label (1).
  std::set<int> seen;
  for (int attempt = 0; attempt < 40 && seen.size() < 2; ++attempt) {
    Camera().storedWidthSize = -1;
    Camera().Object()->SetPosition({0, 0, 0});
    Camera().SetSize(Camera().maxZoom);
    Manager().UseHint();
    engine::Vector3 p = Camera().Object()->Position();
    if (std::fabs(p.x - (-2.56f + 0.70f)) < 1e-4f) {
      // The label of shape 0: its box is 30 SVG units wide.
      EXPECT_NEAR(p.y, 2.56f - 0.70f, 1e-4f);
      EXPECT_NEAR(Camera().Size(), 30.0f / 25.0f, 1e-4f);
      seen.insert(0);
    } else {
      EXPECT_NEAR(p.x, -2.56f + 3.20f, 1e-3f);
      EXPECT_NEAR(p.y, 2.56f - 3.20f, 1e-3f);
      EXPECT_NEAR(Camera().Size(), 0.40f, 1e-3f);  // the record's width
      seen.insert(1);
    }
  }
  EXPECT_EQ(seen.size(), 2u);

  // The same size again: no event, even though the position changes.
  Camera().SetSize(Manager().scObjects[1].width);
  Camera().storedWidthSize = Camera().GetCameraPixelWidth();
  int reports = sizeReports;
  Manager().scObjects[0].done = true;  // only shape 1 is left
  Manager().UseHint();
  EXPECT_EQ(sizeReports, reports);

  // Nothing left of the colour (or no colour): nothing changes.
  Manager().scObjects[1].done = true;
  engine::Vector3 before = Camera().Object()->Position();
  Manager().UseHint();
  Manager().UpdateCurrentColor(-1);
  Manager().UseHint();
  EXPECT_EQ(Camera().Object()->Position(), before);
  EXPECT_EQ(sizeReports, reports);
}

// Whatever the view box, the full view is centred on the picture and a pan reaches each
// edge of it and no further. The picture is one rectangle over the whole view box, so its
// rendered centre is the view box's centre.
TEST_F(PlayTest, CameraFramesAndBoundsFollowTheViewBox) {
  int n = 0;
  for (const engine::Rect& box : ViewBoxesOfEveryKind()) {
    SCOPED_TRACE(ViewBoxText(box));
    ASSERT_EQ(OpenViewBoxFilling("frame_" + std::to_string(n++) + ".svg", box), SVGManager::LoadPhase::Ready);
    float halfW = box.width / 200, halfH = box.height / 200;
    engine::Vector3 centre = Manager().scObjects[0].center;
    ColoringCamera& camera = Camera();
    EXPECT_NEAR(camera.xBoundsMin, centre.x - halfW, 1e-4f);
    EXPECT_NEAR(camera.xBoundsMax, centre.x + halfW, 1e-4f);
    EXPECT_NEAR(camera.yBoundsMin, centre.y - halfH, 1e-4f);
    EXPECT_NEAR(camera.yBoundsMax, centre.y + halfH, 1e-4f);
    engine::Vector3 home = camera.Object()->Position();
    EXPECT_NEAR(home.x, centre.x, 1e-4f);
    EXPECT_NEAR(home.y, centre.y, 1e-4f);
    EXPECT_FALSE(camera.IsMovedState());

    // A long drag towards the lower right stops at that corner of the picture.
    camera.SetSize(camera.minZoom);
    input->PointerDown(0, {540, 960});
    harness->Step();
    for (int i = 0; i < 20; ++i) {
      input->PointerMove(0, {540.0f - 300.0f * (i + 1), 960.0f + 300.0f * (i + 1)});
      harness->Step();
    }
    input->PointerUp(0, {0, 0});
    harness->Step();
    EXPECT_NEAR(camera.Object()->Position().x, centre.x + halfW, 1e-4f);
    EXPECT_NEAR(camera.Object()->Position().y, centre.y - halfH, 1e-4f);
    // The glide comes back to the centred full view.
    camera.StartLerpToCenter();
    harness->RunFor(0.5);
    EXPECT_NEAR(camera.Object()->Position().x, centre.x, 1e-4f);
    EXPECT_NEAR(camera.Object()->Position().y, centre.y, 1e-4f);
    EXPECT_FALSE(camera.IsMovedState());
  }
}

TEST(CameraBeforeLoad, PanClampsToTheInitialBounds) {
  engine::Screen::SetSize(1080, 1920);
  engine::EngineHarness harness;
  engine::InputSystem input;
  engine::GameObject* object = engine::GameObject::Create("Camera");
  auto* camera = object->AddComponent<engine::Camera>();
  auto* controller = object->AddComponent<ColoringCamera>();
  controller->cam = camera->GetRef<engine::Camera>();
  harness.Step();
  input.PointerDown(0, {500, 500});
  harness.Step();
  input.PointerMove(0, {520, 520});
  harness.Step();
  EXPECT_EQ(object->Position(), engine::Vector3(-1, -1, 0));
  engine::Screen::Reset();
}

}  // namespace
