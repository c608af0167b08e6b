// Screen frames that would draw what the last one drew are skipped: the screen keeps
// its pixels, and any change that reaches the pixels draws again, giving the same
// picture as a full draw.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/batch_2d.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Changes one thing at a time in a small scene, steps the harness and checks whether the frame was
// drawn or skipped and what the screen then shows. The tests share the fixture's harness and
// renderer, and the first one keeps its scene in this struct so that the changes can reach it.
// Changes are listed in tables and run in order on the same scene without being undone, so an
// entry may depend on those before it. Reading the screen does not step a frame, so pixels have to
// be read before the next step.
struct Scene {
  Camera* camera = nullptr;
  MeshRenderer* shape = nullptr;
  MeshRenderer* textured = nullptr;
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> texture;
  // The overlay pass reads this when it runs, and the renderer is not told when it changes.
  Color overlay = Color(0, 1, 0, 1);
};

TEST_F(RenderTest, UnchangedScreenFramesAreSkippedAndEveryChangeDrawsAgain) {
  Scene s;
  s.camera = MakeCamera(1, 1.0f);
  s.camera->SetTargetTexture(nullptr);
  s.material = Material::Create(ShaderKind::Solid);
  s.shape = MakeShape("shape", Polygon(12, 0.5f, Color::White()), s.material, {-0.3f, 0, 0});
  s.texture = Texture2D::Create(2, 2, TextureFormat::RGBA32);
  s.texture->Fill(Color(1, 0, 0, 1));
  s.texture->Apply();
  auto texturedMaterial = Material::Create(ShaderKind::Textured);
  texturedMaterial->SetMainTexture(s.texture);
  s.textured = MakeShape("textured", Quad(0.2f, -0.8f, 0.6f, 0.6f), texturedMaterial);
  // The pass holds the scene by reference, so a new overlay colour reaches the next recording
  // without adding the pass again.
  render->AddOverlayPass(0, [&](Batch2D& batch) { batch.DrawQuad(Rect(2, 2, 8, 8), nullptr, Rect(0, 0, 1, 1), s.overlay); });

  harness->Step();
  // The first frame has nothing to repeat and must draw, otherwise the skip checked next would
  // mean nothing.
  ASSERT_FALSE(render->LastFrameSkipped());
  harness->Step();
  EXPECT_TRUE(render->LastFrameSkipped()) << "nothing changed, yet the frame drew";

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  std::vector<Case> cases = {
      {"object moved", [&] { s.shape->Object()->SetLocalPosition({-0.1f, 0.1f, 0}); }},
      {"material colour", [&] { s.material->SetMainColor(Color(0.2f, 0.6f, 1, 1)); }},
      {"tint", [&] { s.shape->tint = Color(1, 1, 0, 1); }},
      {"mesh replaced in place", [&] { s.shape->GetMeshOverride()->SetColors(std::vector<Color>(13, Color(0, 0, 1, 1))); }},
      {"texture pixels applied", [&] {
         // The material still points to the same texture object, so the change has to be noticed
         // from its contents and not from a new pointer.
         s.texture->Fill(Color(0, 1, 1, 1));
         s.texture->Apply();
       }},
      {"overlay colour", [&] { s.overlay = Color(1, 0, 1, 1); }},
      {"camera moved", [&] { s.camera->Object()->SetLocalPosition({0.05f, 0, 0}); }},
      {"camera zoomed", [&] { s.camera->orthographicSize = 1.2f; }},
      {"object hidden", [&] { s.textured->Object()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Each case takes three frames: the changed one draws, the unchanged one is skipped and the
    // invalidated one draws in full. All three must show the same pixels.
    harness->Step();
    EXPECT_FALSE(render->LastFrameSkipped());
    std::vector<uint8_t> drawn = ScreenPixels(*render);
    harness->Step();
    EXPECT_TRUE(render->LastFrameSkipped());
    EXPECT_TRUE(ScreenPixels(*render) == drawn) << "a skipped frame changed the screen";
    render->Invalidate();  // a full draw of the same scene
    harness->Step();
    EXPECT_FALSE(render->LastFrameSkipped());
    // This catches a change that was noticed but drawn partly from stale data.
    EXPECT_TRUE(ScreenPixels(*render) == drawn) << "the drawn frame differs from a full draw";
  }
}

// The renderers are gathered once and kept while nothing is enabled, disabled,
// attached, detached or reordered; each of those shows in the next frame.
TEST_F(RenderTest, FramesFollowEveryChangeOfTheRendererSet) {
  Camera* camera = MakeCamera(1, 1.0f);
  camera->SetTargetTexture(nullptr);
  // With black behind the shapes, red and green both read 0 once no shape is left.
  camera->backgroundColor = Color(0, 0, 0, 1);
  MeshRenderer* red = MakeShape("red", Polygon(8, 1.5f, Color(1, 0, 0)), Material::Create(ShaderKind::Solid));
  // Stays null until the first step below creates the shape, so that step has to run before the
  // others that use it.
  MeshRenderer* green = nullptr;
  // Steps before reading, so the pixel belongs to a frame rendered after the change.
  auto centre = [&] {
    harness->Step();
    Texture2D shot(1, 1, TextureFormat::RGB24);
    // EXPECT is used because ASSERT returns without a value, which a lambda returning a pixel
    // cannot do.
    EXPECT_TRUE(render->CaptureScreen(shot));
    return PixelAt(shot, 32, 32);
  };
  EXPECT_EQ(centre().r, 255);
  struct Step {
    const char* name;
    std::function<void()> change;
    int r, g;
  };
  // Each entry starts from the set the last one left. Red is still deactivated when green is
  // destroyed, so the final entry expects 0, 0.
  std::vector<Step> steps = {
      {"added on top", [&] { green = MakeShape("green", Polygon(8, 1.5f, Color(0, 1, 0)), Material::Create(ShaderKind::Solid)); }, 0, 255},
      {"reordered below", [&] { green->Object()->SetAsFirstSibling(); }, 255, 0},
      {"top one disabled", [&] { red->SetEnabled(false); }, 0, 255},
      {"enabled again", [&] { red->SetEnabled(true); }, 255, 0},
      {"top object deactivated", [&] { red->Object()->SetActive(false); }, 0, 255},
      {"destroyed (at the end of a frame)", [&] {
         GameObject::Destroy(green->Object());
         // The destruction waits for the end of a frame. This step lets it happen, and the step
         // inside centre() then draws without the object.
         harness->Step();
       }, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    Rgba p = centre();
    EXPECT_EQ(p.r, step.r);
    EXPECT_EQ(p.g, step.g);
  }
}

TEST_F(RenderTest, SkippingCanBeTurnedOff) {
  MakeCamera(1, 1.0f)->SetTargetTexture(nullptr);
  render->SetSkipUnchanged(false);
  harness->Step();
  // With skipping on, this second step of an unchanged scene would be skipped.
  harness->Step();
  EXPECT_FALSE(render->LastFrameSkipped());
}

}  // namespace
}  // namespace render_test
