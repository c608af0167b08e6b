// While a camera moves, its picture comes from a cached texture that follows it; the
// pixels match a full draw, and anything the cache cannot show draws it again.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/batch_2d.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_layers.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// The largest channel difference, and how many channels differ at all.
std::pair<int, size_t> Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  size_t differing = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    int d = std::abs(int(a[i]) - int(b[i]));
    largest = std::max(largest, d);
    differing += d != 0;
  }
  return {largest, differing};
}

TEST_F(RenderTest, AMovingCameraDrawsFromItsCacheWithTheFullDrawsPixels) {
  Camera* camera = MakeCamera(1, 2.0f);
  camera->SetTargetTexture(nullptr);
  auto material = Material::Create(ShaderKind::Solid);
  MakeShape("a", Polygon(24, 0.6f, Color(0.9f, 0.3f, 0.2f, 1)), material, {-0.5f, 0.2f, 0});
  MakeShape("b", Polygon(5, 0.8f, Color(0.2f, 0.6f, 0.9f, 0.7f), 10), Material::Create(ShaderKind::Solid), {0.6f, -0.4f, 0});
  MakeShape("c", Quad(-1.8f, -1.9f, 3.2f, 0.5f, Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)),
            Material::Create(ShaderKind::Solid));
  MakeShape("line", Quad(-2.5f, 0.95f, 5.0f, 0.04f, Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 1)),
            Material::Create(ShaderKind::Solid));
  float unitsPerPixel = 2.0f * camera->orthographicSize / static_cast<float>(Screen::Height());
  harness->Step();
  render->CacheWhileMoving(camera);

  struct Case {
    const char* name;
    std::function<void()> change;
    bool redraws;  // the cache must be drawn again
  };
  std::vector<Case> cases = {
      {"first pan of the motion", [&] { camera->Object()->SetLocalPosition({7 * unitsPerPixel, -3 * unitsPerPixel, 0}); }, true},
      {"pan back", [&] { camera->Object()->SetLocalPosition({-5 * unitsPerPixel, 4 * unitsPerPixel, 0}); }, false},
      {"a shape changes colour", [&] { material->SetMainColor(Color(0.3f, 1, 0.3f, 1)); }, true},
      {"pan past the margin", [&] { camera->Object()->SetLocalPosition({3.0f, 0, 0}); }, true},
      {"zoom in past the resolution", [&] { camera->orthographicSize = 1.5f; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int drawsBefore = render->CacheDrawCount();
    c.change();
    harness->Step();
    EXPECT_EQ(render->CacheDrawCount() - drawsBefore, c.redraws ? 1 : 0);
    EXPECT_EQ(render->LastDrawCount(), 1) << "a moving frame draws the one cached quad";
    std::vector<uint8_t> cached = ScreenPixels(*render);
    render->RenderCamera(*camera);  // the same view drawn in full
    auto [largest, differing] = Difference(cached, ScreenPixels(*render));
    EXPECT_LE(largest, 2) << "cached and full draws differ";
    EXPECT_LE(differing, cached.size() / 1000);
    render->Invalidate();
  }
  // The gesture ends: the next frame draws every shape again, the same picture.
  render->CacheWhileMoving(nullptr);
  camera->orthographicSize = 2.0f;
  camera->Object()->SetLocalPosition({0, 0, 0});
  harness->Step();
  EXPECT_EQ(render->LastDrawCount(), 4);
  EXPECT_EQ(render->MovingCamera(), nullptr);
}

// Everything a shape can change while the camera moves reaches the cached picture at
// once: the cache is drawn again and the frame equals a full draw of the same view.
// Changes elsewhere (objects that are not in the picture) leave the cache as it is.
TEST_F(RenderTest, EveryChangeOfAShapeDuringAMotionRedrawsTheCache) {
  Camera* camera = MakeCamera(1, 2.0f);
  camera->SetTargetTexture(nullptr);
  auto material = Material::Create(ShaderKind::Solid);
  auto gradient = Texture2D::Create(2, 1, TextureFormat::RGBA32);
  gradient->SetPixel(0, 0, Color(1, 1, 0, 1));
  gradient->SetPixel(1, 0, Color(0, 0, 1, 1));
  gradient->Apply();
  auto textured = Material::Create(ShaderKind::Textured);
  textured->SetTexture("_MainTex", gradient);
  MeshRenderer* a = MakeShape("a", Polygon(24, 0.6f, Color(0.9f, 0.3f, 0.2f, 1)), material, {-0.5f, 0.2f, 0});
  MeshRenderer* b = MakeShape("b", Polygon(5, 0.8f, Color(0.2f, 0.6f, 0.9f, 0.7f)), Material::Create(ShaderKind::Solid),
                              {0.5f, -0.3f, 0});
  MeshRenderer* c = MakeShape("c", Quad(-1.5f, -1.8f, 3.0f, 0.6f), textured);
  // A shape drawn through its object's mesh filter, as the artworks' shapes are.
  GameObject* filtered = GameObject::Create("filtered");
  filtered->SetLocalPosition({0.9f, 0.9f, 0});
  filtered->AddComponent<MeshFilter>()->SetSharedMesh(Polygon(4, 0.4f, Color(0.1f, 0.8f, 0.3f, 1)));
  filtered->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(ShaderKind::Solid));
  GameObject* group = GameObject::Create("group");
  MakeShape("child", Polygon(6, 0.3f, Color(0.7f, 0.7f, 0.1f, 1)), Material::Create(ShaderKind::Solid), {0.3f, 0, 0}, group);
  float unitsPerPixel = 2.0f * camera->orthographicSize / static_cast<float>(Screen::Height());
  harness->Step();
  render->CacheWhileMoving(camera);
  int step = 0;
  auto pan = [&] { camera->Object()->SetLocalPosition({(++step % 3) * unitsPerPixel, 0, 0}); };
  pan();
  harness->Step();

  MeshRenderer* hidden = MakeShape("elsewhere", Polygon(3, 0.5f, Color(0, 0, 0, 1)), Material::Create(ShaderKind::Solid));
  hidden->Object()->layer = RenderLayers::OffScreen;
  harness->Step();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool redraws = true;
  };
  std::vector<Case> cases = {
      {"an object made elsewhere", [&] { GameObject::Create("interface"); }, false},
      {"a mesh that is not in the picture", [&] { hidden->GetMeshOverride()->SetColors(std::vector<Color>(4, Color::White())); },
       false},
      {"a shape off the camera's layers moves", [&] { hidden->Object()->SetLocalPosition({0.1f, 0.1f, 0}); }, false},
      {"a shape is marked as moved but stays", [&] { a->Object()->SetLocalPosition(a->Object()->LocalPosition()); }, false},
      {"a shared material's colour", [&] { material->SetMainColor(Color(0.3f, 1, 0.3f, 1)); }},
      {"a tint", [&] { b->tint = Color(1, 0.5f, 0.5f, 1); }},
      {"a shape moves", [&] { a->Object()->SetLocalPosition({-0.3f, 0.4f, 0}); }},
      {"a parent moves its child", [&] { group->SetLocalPosition({-0.2f, -0.5f, 0}); }},
      {"a sorting order", [&] { a->sortingOrder = 5; }},
      {"a shape leaves the camera's layers", [&] { b->Object()->layer = RenderLayers::OffScreen; }},
      {"a shape comes back to them", [&] { b->Object()->layer = 0; }},
      {"a renderer's own mesh", [&] { b->SetMesh(Polygon(3, 0.9f, Color(0.5f, 0.5f, 0.5f, 1))); }},
      {"a mesh's vertices", [&] { b->GetMeshOverride()->SetColors(std::vector<Color>(4, Color(0, 0, 0, 1))); }},
      {"a filter's mesh", [&] { filtered->GetComponent<MeshFilter>()->SetSharedMesh(Polygon(8, 0.3f, Color(1, 0, 1, 1))); }},
      {"another material", [&] { a->SetSharedMaterial(textured); }},
      {"a texture's pixels", [&] {
         gradient->SetPixel(0, 0, Color(0, 1, 1, 1));
         gradient->Apply();
       }},
      {"a renderer switched off", [&] { c->SetEnabled(false); }},
      {"the background", [&] { camera->backgroundColor = Color(0.2f, 0.2f, 0.3f, 1); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int drawsBefore = render->CacheDrawCount();
    k.change();
    pan();
    harness->Step();
    EXPECT_EQ(render->CacheDrawCount() - drawsBefore, k.redraws ? 1 : 0);
    std::vector<uint8_t> cached = ScreenPixels(*render);
    render->RenderCamera(*camera);
    auto [largest, differing] = Difference(cached, ScreenPixels(*render));
    EXPECT_LE(largest, 2) << "cached and full draws differ";
    EXPECT_LE(differing, cached.size() / 1000);
    render->Invalidate();
    // Nothing changed since: the next moving frame reuses the picture.
    pan();
    harness->Step();
    EXPECT_EQ(render->CacheDrawCount() - drawsBefore, k.redraws ? 1 : 0) << "the cache was drawn again without a change";
  }
}

// The interface over a moving camera comes from a layer of its own, laid over the
// cached picture: the same pixels as the frame after the gesture, which draws
// everything in full (the interface's edges lie over flat parts of the picture here;
// where an edge of the picture runs under an edge of the interface, the cached frame
// blends the two a little differently), and drawn again only when the interface
// changes.
TEST_F(RenderTest, TheInterfaceOverAMovingCameraLooksAsInAFullDraw) {
  Screen::SetSize(96, 128);
  Camera* camera = MakeCamera(1, 2.0f);
  camera->SetTargetTexture(nullptr);
  // The left half red, the right half the white background.
  MakeShape("half", Quad(-2, -2.5f, 2, 5, Color(0.9f, 0.3f, 0.2f, 1), Color(0.9f, 0.3f, 0.2f, 1),
                         Color(0.9f, 0.3f, 0.2f, 1), Color(0.9f, 0.3f, 0.2f, 1)),
            Material::Create(ShaderKind::Solid));
  auto glyphs = Texture2D::Create(2, 1, TextureFormat::Alpha8);
  glyphs->SetPixel(0, 0, Color(1, 1, 1, 1));
  glyphs->SetPixel(1, 0, Color(1, 1, 1, 0.3f));
  glyphs->Apply();
  Color bar(0.1f, 0.1f, 0.1f, 0.55f);
  render->AddOverlayPass(0, [&](Batch2D& batch) {
    batch.DrawQuad(Rect(3.3f, 100.6f, 36.4f, 20.2f), nullptr, Rect(0, 0, 1, 1), bar);  // translucent, over red
    batch.DrawQuad(Rect(10.5f, 104.25f, 20, 12), glyphs.get(), Rect(0, 0, 1, 1), Color(1, 1, 0.5f, 1));
    batch.DrawQuad(Rect(55.6f, 90.3f, 36.2f, 30.1f), nullptr, Rect(0, 0, 1, 1), Color(0.2f, 0.4f, 0.9f, 0.8f));
    Vertex2D tilted[4] = {{{55.5f, 5.2f}, {0, 0}, Color(0.2f, 0.9f, 0.3f, 1)},
                          {{90.3f, 12.7f}, {1, 0}, Color(0.2f, 0.9f, 0.3f, 1)},
                          {{84.1f, 33.9f}, {1, 1}, Color(0.9f, 0.9f, 0.3f, 0.6f)},
                          {{58.2f, 27.4f}, {0, 1}, Color(0.9f, 0.9f, 0.3f, 0.6f)}};
    batch.DrawQuad(tilted, nullptr);  // over white
  });
  float unitsPerPixel = 2.0f * camera->orthographicSize / static_cast<float>(Screen::Height());
  harness->Step();

  // The pictures: a moving frame at a few views, then the full draw of the same view.
  for (float dy : {0.0f, 3.0f, -5.0f}) {
    SCOPED_TRACE(dy);
    camera->Object()->SetLocalPosition({0, dy * unitsPerPixel, 0});
    render->CacheWhileMoving(camera);
    harness->Step();
    EXPECT_EQ(render->LastDrawCount(), 1) << "a moving frame draws the one cached quad";
    std::vector<uint8_t> moving = ScreenPixels(*render);
    render->CacheWhileMoving(nullptr);
    harness->Step();
    EXPECT_EQ(render->LastDrawCount(), 1) << "the frame after the gesture draws the shape itself";
    // The layer keeps translucent colour multiplied by its alpha in 8 bits, so its
    // translucent pixels may round a level off; nothing may be further off.
    EXPECT_LE(Difference(moving, ScreenPixels(*render)).first, 2) << "the moving frame and the full draw differ";
  }

  // The layer during one motion: drawn on its first frame and when the interface changes.
  struct Case {
    const char* name;
    std::function<void()> change;
    bool redrawsLayer;
  };
  std::vector<Case> cases = {
      {"first moving frame", [] {}, true},
      {"a pan", [&] { camera->Object()->SetLocalPosition({0, 2 * unitsPerPixel, 0}); }, false},
      {"the interface changes", [&] { bar = Color(0.6f, 0.1f, 0.4f, 0.35f); }, true},
      {"another pan", [&] { camera->Object()->SetLocalPosition({0, -1 * unitsPerPixel, 0}); }, false},
  };
  render->CacheWhileMoving(camera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = render->OverlayLayerDrawCount();
    c.change();
    harness->Step();
    EXPECT_FALSE(render->LastFrameSkipped());
    EXPECT_EQ(render->OverlayLayerDrawCount() - before, c.redrawsLayer ? 1 : 0);
  }
}

}  // namespace
}  // namespace render_test
