// What is drawn and in which order: distance along the view axis, hierarchy order
// for equal distance, material queue and sorting order, culling, hidden renderers,
// per-renderer material copies, and cameras turned away from +z.
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Draws small scenes through an orthographic camera into a 32 x 32 texture and judges the result
// from single pixels. Most shapes are flat colours that fill or overlap the view, so the colour at
// a chosen pixel tells which renderer was drawn last there. The scenes are built with the
// fixture's helpers, rendered and read back with RenderAndRead, and sampled with PixelAt.
// Materials come from here as separate instances, so a queue or colour set on one does not reach
// another unless a test shares it on purpose.
std::shared_ptr<Material> SolidMaterial() { return Material::Create(ShaderKind::Solid); }

// One scene of two equal squares, red created first and blue second. The fields differ only where
// a case needs them to, so each case isolates one rule or sets a stronger rule against a weaker
// one.
struct OrderCase {
  const char* name;
  float zFirst, zSecond;     // z of the first and second created squares
  int queueFirst, queueSecond;
  int orderFirst, orderSecond;
  bool firstOnTop;
};
// Prints the case by name in test output (instead of its bytes).
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }


// RenderTest is already a test fixture, so the parameter is added through WithParamInterface
// rather than TestWithParam, which would bring in a second test base.
class DrawOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrder, DecidesWhichSquareCoversTheOther) {
  const OrderCase& c = GetParam();
  // A size of 1 on a square target shows x and y from -1 to 1, so each 2 x 2 square covers the
  // whole view and pixel (16, 16) belongs to whichever is on top.
  Camera* camera = MakeCamera(32, 1.0f, 1);
  auto red = SolidMaterial(), blue = SolidMaterial();
  red->renderQueue = c.queueFirst;
  blue->renderQueue = c.queueSecond;
  MeshRenderer* first = MakeShape("first", Quad(-1, -1, 2, 2, Color(1, 0, 0)), red, {0, 0, c.zFirst});
  MeshRenderer* second = MakeShape("second", Quad(-1, -1, 2, 2, Color(0, 0, 1)), blue, {0, 0, c.zSecond});
  first->sortingOrder = c.orderFirst;
  second->sortingOrder = c.orderSecond;
  auto picture = RenderAndRead(*camera);
  Rgba p = PixelAt(*picture, 16, 16);
  // Both channels are checked so that exactly one square must show: a blend, or a bare background,
  // would fail one of the two lines.
  EXPECT_EQ(p.r == 255, c.firstOnTop) << "pixel " << p.r << "," << p.g << "," << p.b;
  EXPECT_EQ(p.b == 255, !c.firstOnTop);
}

// Smaller z is nearer here. In the last two cases the first square is at 0 and the second at -1,
// so distance alone would put blue on top; red wins only because queue 3000 beats 2000, or sorting
// order 1 beats 0. With everything equal the later sibling covers the earlier one.
INSTANTIATE_TEST_SUITE_P(Render, DrawOrder,
                         ::testing::Values(OrderCase{"EqualDepthHierarchyOrder", 0, 0, 2000, 2000, 0, 0, false},
                                           OrderCase{"NearerWins", -0.05f, 0, 2000, 2000, 0, 0, true},
                                           OrderCase{"FartherLoses", 0, -0.5f, 2000, 2000, 0, 0, false},
                                           OrderCase{"HigherQueueWins", 0, -1, 3000, 2000, 0, 0, true},
                                           OrderCase{"SortingOrderWins", 0, -1, 2000, 2000, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both squares lie at the same distance, so only hierarchy order decides. Before the move the red
// root comes after the parent and would cover the green child.
TEST_F(RenderTest, ChildrenFollowTheirParentInHierarchyOrder) {
  Camera* camera = MakeCamera(32, 1.0f, 1);
  GameObject* parent = GameObject::Create("parent");
  MakeShape("child", Quad(-1, -1, 2, 2, Color(0, 1, 0)), SolidMaterial(), {}, parent);
  MakeShape("later root", Quad(-1, -1, 2, 2, Color(1, 0, 0)), SolidMaterial());
  // Moving the child's parent last puts the child over the other root.
  parent->SetAsLastSibling();
  Rgba p = PixelAt(*RenderAndRead(*camera), 16, 16);
  EXPECT_EQ(p.g, 255);
}

// Every hidden renderer is red, fills the view and sits nearer at z -1, so drawing any of them by
// mistake would turn both sampled pixels red.
TEST_F(RenderTest, HiddenAndOutOfViewRenderersAreNotDrawn) {
  Camera* camera = MakeCamera(32, 1.0f, 1);
  MakeShape("visible", Quad(-0.5f, -0.5f, 1, 1), SolidMaterial());
  // At x 5 the square spans 4.5 to 5.5, well outside the visible -1 to 1, so it must be culled and
  // not counted as a draw.
  MakeShape("far right", Quad(-0.5f, -0.5f, 1, 1), SolidMaterial(), {5, 0, 0});
  MeshRenderer* disabled = MakeShape("disabled", Quad(-1, -1, 2, 2, Color(1, 0, 0)), SolidMaterial(), {0, 0, -1});
  disabled->SetEnabled(false);
  MeshRenderer* inactive = MakeShape("inactive", Quad(-1, -1, 2, 2, Color(1, 0, 0)), SolidMaterial(), {0, 0, -1});
  inactive->Object()->SetActive(false);
  MeshRenderer* otherLayer = MakeShape("layer 3", Quad(-1, -1, 2, 2, Color(1, 0, 0)), SolidMaterial(), {0, 0, -1});
  otherLayer->Object()->layer = 3;
  // Clears bit 3 alone: layer 3 is skipped while the other layers stay visible.
  camera->cullingMask = ~(1u << 3);
  auto picture = RenderAndRead(*camera);
  EXPECT_EQ(render->LastDrawCount(), 1);
  // Pixel (1, 1) lies near -0.9 in x and y, outside the visible square's -0.5 to 0.5. Green at the
  // centre tells the white square from a red one.
  Rgba centre = PixelAt(*picture, 16, 16), edge = PixelAt(*picture, 1, 1);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 255);
  EXPECT_LT(edge.r, 40);  // the background
}

TEST_F(RenderTest, OwnMaterialIsACopyAndSharedChangesReachOthers) {
  Camera* camera = MakeCamera(32, 1.0f, 1);
  auto shared = SolidMaterial();
  MeshRenderer* left = MakeShape("left", Quad(-1, -1, 1, 2), shared);
  MeshRenderer* right = MakeShape("right", Quad(0, -1, 1, 2), shared);
  // The order matters: GetMaterial gives the left renderer its own copy before the shared material
  // turns blue, so the blue reaches the right one only. From then on SharedMaterial on the left
  // returns that copy.
  left->GetMaterial()->SetMainColor(Color(1, 0, 0));  // this renderer only
  shared->SetMainColor(Color(0, 0, 1));
  EXPECT_NE(left->SharedMaterial(), shared);
  EXPECT_EQ(right->SharedMaterial(), shared);
  auto picture = RenderAndRead(*camera);
  Rgba l = PixelAt(*picture, 8, 16), r = PixelAt(*picture, 24, 16);
  EXPECT_EQ(l.r, 255);
  EXPECT_EQ(l.b, 0);
  EXPECT_EQ(r.b, 255);
  EXPECT_EQ(r.r, 0);
}

TEST_F(RenderTest, MeshChangesAfterAFrameAreDrawn) {
  Camera* camera = MakeCamera(32, 1.0f, 1);
  auto mesh = Quad(-1, -1, 2, 2, Color(1, 0, 0));
  MakeShape("shape", mesh, SolidMaterial());
  EXPECT_EQ(PixelAt(*RenderAndRead(*camera), 16, 16).r, 255);
  // The first frame has already used the red colours, so the second one shows green only if the
  // change is noticed and sent again. One colour is given for each of the four corners.
  mesh->SetColors(std::vector<Color>(4, Color(0, 1, 0)));
  Rgba p = PixelAt(*RenderAndRead(*camera), 16, 16);
  EXPECT_EQ(p.r, 0);
  EXPECT_EQ(p.g, 255);
}

// A camera turned half a turn about y looks along -z: x is mirrored on screen and
// larger z is nearer. Points still land where WorldToScreenPoint says.
TEST_F(RenderTest, TurnedCameraMirrorsAndReversesDepth) {
  Camera* camera = MakeCamera(32, 1.0f, 1);
  camera->Object()->SetLocalEulerAngles({0, 180, 0});
  MakeShape("back", Quad(-1, -1, 2, 2, Color(0, 0, 1)), SolidMaterial(), {0, 0, 0});
  // Mirrored, x from 0.25 to 1 lands on pixels 0 to 12. The world point x 0.6 becomes -0.6 in the
  // view, which is pixel 6.4. Without the reversed depth, the blue square at z 0 would count as
  // nearer and hide this one.
  MakeShape("front", Quad(0.25f, -1, 0.75f, 2, Color(1, 0, 0)), SolidMaterial(), {0, 0, 0.5f});
  auto picture = RenderAndRead(*camera);
  Vector3 screen = camera->WorldToScreenPoint({0.6f, 0, 0.5f});
  EXPECT_LT(screen.x, 16);  // mirrored: positive x is on the left
  Rgba p = PixelAt(*picture, int(screen.x), int(screen.y));
  EXPECT_EQ(p.r, 255);
  // Pixel 28 shows world x near -0.78, where only the blue square lies; an unmirrored picture
  // would have red there.
  EXPECT_EQ(PixelAt(*picture, 28, 16).b, 255);
}

TEST_F(RenderTest, MultisampledEdgesAreBlendedAndSamplesAreClamped) {
  // Asks for 64 samples, and the target must end up with the most the render system supports.
  Camera* camera = MakeCamera(32, 1.0f, 64);
  MakeShape("triangle", Polygon(3, 0.9f, Color::White(), 10), SolidMaterial());
  auto picture = RenderAndRead(*camera);
  EXPECT_EQ(camera->TargetTexture()->EffectiveSamples(), render->MaxSamples());
  EXPECT_LE(render->MaxSamples(), 64);
  int partial = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int v = PixelAt(*picture, x, y).g;
      // Counts pixels that are neither close to the background nor close to full white, which are
      // the blended ones along the edges.
      if (v > 40 && v < 240) ++partial;
    }
  // With a single sample there is nothing to blend, so the edge count is checked only when
  // multisampling is available.
  if (render->MaxSamples() > 1) {
    EXPECT_GT(partial, 10);
  }
}

}  // namespace
}  // namespace render_test
