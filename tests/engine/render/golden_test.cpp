// Golden pictures of the renderer: each case builds a small scene, draws it into a
// 96 x 96 render texture with 4x MSAA and compares with golden/<case>.png.
#include <functional>

#include "engine/render/sprite_renderer.h"
#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

struct GoldenCase {
  const char* name;
  std::function<void(RenderTest&, Camera&)> build;
};
// Prints the case by name in test output (instead of its bytes).
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }


std::shared_ptr<Texture2D> Gradient() {
  auto texture = Texture2D::Create(64, 1, TextureFormat::RGBA32);
  for (int x = 0; x < 64; ++x) texture->SetPixel(x, 0, Color::Lerp(Color(1, 0.2f, 0), Color(0, 0.3f, 1), x / 63.0f));
  texture->Apply();
  return texture;
}

void TwoShapes(RenderTest& t) {
  auto solid = Material::Create(ShaderKind::Solid);
  t.MakeShape("hexagon", Polygon(6, 0.8f, Color(0.9f, 0.2f, 0.2f)), solid);
  // Created first but nearer to the camera: drawn over the hexagon.
  t.MakeShape("triangle", Polygon(3, 0.6f, Color(0.2f, 0.8f, 0.3f), 90), solid, {0.3f, -0.2f, -0.1f});
}

const GoldenCase kCases[] = {
    {"solid", [](RenderTest& t, Camera&) { TwoShapes(t); }},
    {"tinted",
     [](RenderTest& t, Camera&) {
       auto shared = Material::Create(ShaderKind::Solid);
       shared->SetMainColor(Color(0.2f, 0.6f, 1.0f));
       t.MakeShape("left", Polygon(5, 0.45f, Color::White()), shared, {-0.5f, 0, 0});
       MeshRenderer* right = t.MakeShape("right", Polygon(5, 0.45f, Color::White()), shared, {0.5f, 0, 0});
       right->tint = Color(1, 0.5f, 0.5f);
       // Vertex colour times "_Color": a grey mesh darkens the tint.
       t.MakeShape("below", Quad(-0.9f, -0.9f, 1.8f, 0.3f, Color::Grey(), Color::Grey(), Color::White(), Color::White()),
                   shared);
     }},
    {"gradient",
     [](RenderTest& t, Camera&) {
       auto material = Material::Create(ShaderKind::Textured);
       material->SetMainTexture(Gradient());
       t.MakeShape("gradient", Quad(-0.8f, -0.5f, 1.6f, 1.0f), material);
       // Without "_MainTex" a textured material shows the vertex colours.
       t.MakeShape("plain", Quad(-0.8f, 0.6f, 1.6f, 0.3f, Color(1, 1, 0)), Material::Create(ShaderKind::Textured));
     }},
    {"highlighted",
     [](RenderTest& t, Camera&) {
       auto highlight = Material::Create(ShaderKind::Checkered);
       highlight->SetFloat("_CellSize", 8);
       t.MakeShape("highlighted", Polygon(8, 0.85f, Color::White(), 22.5f), highlight);
       t.MakeShape("filled", Polygon(4, 0.3f, Color(0.3f, 0.3f, 0.9f), 45), Material::Create(ShaderKind::Solid),
                   {0, 0, -0.1f});
     }},
    {"sprite",
     [](RenderTest&, Camera&) {
       auto texture = Texture2D::Create(16, 16, TextureFormat::RGBA32);
       for (int y = 0; y < 16; ++y)
         for (int x = 0; x < 16; ++x)
           texture->SetPixel(x, y, x < 8 ? (y < 8 ? Color(1, 0, 0) : Color(0, 1, 0)) : (y < 8 ? Color(0, 0, 1) : Color(1, 1, 1, 0.5f)));
       texture->SetFilterMode(FilterMode::Point);
       texture->Apply();
       GameObject* object = GameObject::Create("sprite");
       object->SetLocalPosition({0.2f, 0.1f, 0});
       object->SetLocalEulerAngles({0, 0, 15});
       auto* sprite = object->AddComponent<SpriteRenderer>();
       sprite->SetSprite(Sprite::Create(texture, Rect(0, 0, 16, 16), {0.25f, 0.5f}, 12.0f));
       sprite->color = Color(1, 1, 1, 0.9f);
     }},
    {"camera_zoomed_moved",
     [](RenderTest& t, Camera& camera) {
       TwoShapes(t);
       camera.orthographicSize = 0.5f;
       camera.Object()->SetPosition({0.4f, 0.3f, -5});
       camera.backgroundColor = Color(0.9f, 0.9f, 0.8f);
     }},
};

class Golden : public RenderTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, MatchesStoredPicture) {
  Camera* camera = MakeCamera(96, 1.0f);
  GetParam().build(*this, *camera);
  auto picture = RenderAndRead(*camera);
  EXPECT_TRUE(MatchesGolden(*picture, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Render, Golden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rectangle of a render texture read into a 24-bit texture at an offset: the
// rest of the texture keeps its pixels.
TEST_F(RenderTest, RenderTextureReadBackMatchesGolden) {
  Camera* camera = MakeCamera(96, 1.0f);
  TwoShapes(*this);
  render->RenderCamera(*camera);
  auto texture = Texture2D::Create(64, 64, TextureFormat::RGB24);
  texture->Fill(Color(1, 1, 1));
  RenderTexture::SetActive(camera->TargetTexture().get());
  ASSERT_TRUE(texture->ReadPixels(Rect(16, 16, 48, 48), 8, 8));
  RenderTexture::SetActive(nullptr);
  EXPECT_TRUE(MatchesGolden(*texture, "render_texture_readback"));
  Rgba corner = PixelAt(*texture, 2, 2);
  EXPECT_EQ(corner.r, 255);
  EXPECT_EQ(corner.g, 255);
}

}  // namespace
}  // namespace render_test
