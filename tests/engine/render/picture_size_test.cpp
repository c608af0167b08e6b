// A picture loaded for a place of known size is kept at most at that size: decoded,
// scaled down by averaging (aspect kept), and only then stored in the texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture_2d.h"

namespace {

using engine::ImageCodec;
using engine::Texture2D;

// Two-colour stripes two pixels wide: red on even pairs of columns, blue on odd ones.
std::vector<uint8_t> StripesPng(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      bool red = (x / 2) % 2 == 0;
      p[0] = red ? 255 : 0;
      p[2] = red ? 0 : 255;
      p[3] = 255;
    }
  return ImageCodec::EncodePng(rgba, width, height, 4);
}

TEST(PictureSize, LargePicturesAreScaledDownToFitBeforeTheyAreKept) {
  struct Case {
    int width, height, maxSide, wantWidth, wantHeight;
  };
  const Case cases[] = {{2048, 1024, 1024, 1024, 512},  // halved, aspect kept
                        {1000, 3000, 1024, 341, 1024},  // a tall one fits by its height
                        {640, 480, 1024, 640, 480},     // small enough: unchanged
                        {2048, 2048, 1024, 1024, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8_t> png = StripesPng(c.width, c.height);
    auto texture = Texture2D::Create(1, 1);
    engine::LogCapture log;
    ASSERT_EQ(texture->LoadImage(png, c.maxSide, c.maxSide), engine::ImageError::None);
    EXPECT_EQ(texture->Width(), c.wantWidth);
    EXPECT_EQ(texture->Height(), c.wantHeight);
    EXPECT_EQ(texture->RawPixels().size(), static_cast<size_t>(c.wantWidth) * static_cast<size_t>(c.wantHeight) * 4);
    bool scaled = c.wantWidth != c.width;
    EXPECT_EQ(log.Contains("Scaled"), scaled);
    if (scaled && c.width == 2 * c.wantWidth) {
      // Each kept pixel averages a red and a blue source pixel of its row... or two of
      // one colour: at half size the stripes two wide become stripes one wide.
      engine::Color first = texture->GetPixel(0, 0), second = texture->GetPixel(1, 0);
      EXPECT_NEAR(first.r, 1.0f, 0.01f);
      EXPECT_NEAR(second.b, 1.0f, 0.01f);
    }
  }
}

}  // namespace
