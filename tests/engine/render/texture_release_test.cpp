// Textures that let their CPU copy go once uploaded (the gallery's cached previews): they
// draw the same, every read gives the pixels back from the GPU, and changes made
// afterwards show.
#include <vector>

#include "tests/support/render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// Compares a texture that has let its CPU pixels go with an identical one that kept them, through
// reads, PNG encoding, a pixel write and drawing. The pattern gives neighbouring texels different
// colours, so shifted or swapped rows show up. A read or write brings the CPU copy back, so the
// release has to be repeated before each check.
std::shared_ptr<Texture2D> Pattern(TextureFormat format) {
  // Seven RGB24 texels make a row of 21 bytes, not a multiple of four, so a readback that ignored
  // GL's default row alignment would come out skewed.
  auto texture = Texture2D::Create(7, 5, format);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      texture->SetPixel(x, y, Color(x / 6.0f, y / 4.0f, 0.5f, format == TextureFormat::RGBA32 ? 0.25f + x / 12.0f : 1));
  texture->Apply();
  return texture;
}

class TextureRelease : public RenderTest {};

TEST_F(TextureRelease, ReadsAfterReleaseGiveThePixelsBack) {
  for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
    SCOPED_TRACE(format == TextureFormat::RGB24 ? "RGB24" : "RGBA32");
    auto kept = Pattern(format);
    auto released = Pattern(format);
    released->ReleasePixelsAfterUpload();
    EXPECT_TRUE(released->IsPixelsReleased());
    EXPECT_EQ(released->CpuBytes(), 0u);
    EXPECT_EQ(released->GetPixels32(), kept->GetPixels32());
    EXPECT_FALSE(released->IsPixelsReleased());
    released->ReleasePixelsAfterUpload();
    EXPECT_EQ(released->EncodeToPNG(), kept->EncodeToPNG());
    released->ReleasePixelsAfterUpload();
    // Writing one pixel must first bring back the other 34, which the whole-texture comparison
    // below checks.
    released->SetPixel(3, 2, Color(1, 0, 0, 1));
    kept->SetPixel(3, 2, Color(1, 0, 0, 1));
    EXPECT_EQ(released->GetPixels32(), kept->GetPixels32());
  }
}

TEST_F(TextureRelease, AReleasedTextureDrawsAsBefore) {
  Camera* camera = MakeCamera(16, 1.0f, 1);
  auto material = Material::Create(ShaderKind::Textured);
  auto texture = Pattern(TextureFormat::RGB24);
  texture->SetFilterMode(FilterMode::Point);
  material->SetTexture("_MainTex", texture);
  MakeShape("quad", Quad(-1, -1, 2, 2), material, {0, 0, 1});
  std::vector<uint8_t> before = RenderAndRead(*camera)->GetPixels32();
  texture->ReleasePixelsAfterUpload();
  material->SetColor("_Color", Color(1, 1, 1, 1));  // a change, so the frame is drawn again
  std::vector<uint8_t> after = RenderAndRead(*camera)->GetPixels32();
  // Drawing needs only the GPU copy and must not bring the CPU pixels back.
  EXPECT_TRUE(texture->IsPixelsReleased());
  EXPECT_EQ(after, before);
}

// Without the render fixture nothing has been uploaded, so the CPU copy is the only one and the
// release request must leave it in place.
TEST(TextureReleaseWithoutGl, KeepsThePixels) {
  auto texture = Texture2D::Create(2, 2, TextureFormat::RGBA32);
  texture->Fill(Color(0, 1, 0, 1));
  texture->ReleasePixelsAfterUpload();
  EXPECT_FALSE(texture->IsPixelsReleased());
  EXPECT_EQ(texture->GetPixel(1, 1), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace render_test
