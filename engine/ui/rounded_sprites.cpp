/*
 * Draws white sprites pixel by pixel, with a coverage function deciding the alpha of each pixel.
 * RoundedRect, Shadow and Circle clamp their arguments, look in a static map and call MakeSprite
 * only for a new key. The maps hold shared pointers and are never emptied here, so each distinct
 * size stays in memory. The border functions repeat the same clamping, so their slices match the
 * sprites.
 */
#include "engine/ui/rounded_sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

namespace engine::ui {
namespace {

// Distance from p to a rounded box centred at 0 with half size h and corner radius r
// (negative inside).
float RoundedBoxDistance(float px, float py, float hx, float hy, float r) {
  // Measuring from the inner box, shrunk by r, rounds the corners. For half size 10 and r 4, the
  // point (10, 0) gives qx 4 and qy -6, so the result is 4 + 0 - 4 = 0, on the edge.
  float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Coverage receives the pixel's centre relative to the middle of the texture, plus the half size.
// At size 8, column 0 is sampled at x = -3.5. Results outside 0 to 1 are clamped, so the functions
// need not do it.
template <typename Coverage>
std::shared_ptr<Sprite> MakeSprite(int size, Coverage coverage, const char* name) {
  size = std::max(size, 2);
  auto texture = Texture2D::Create(size, size, TextureFormat::RGBA32);
  texture->SetName(name);
  auto pixels = texture->RawPixels();
  float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = std::clamp(coverage(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half, half),
                           0.0f, 1.0f);
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * size + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  texture->Apply();
  return Sprite::Create(texture, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)), {0.5f, 0.5f});
}

}  // namespace

std::shared_ptr<Sprite> RoundedSprites::RoundedRect(int radius) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  radius = std::max(radius, 1);
  auto& slot = cache[radius];
  if (!slot)
    slot = MakeSprite(2 * radius + 2, [r = static_cast<float>(radius)](float x, float y, float half) {
      // Alpha is 0.5 on the edge, 1 from half a pixel inside and 0 from half a pixel outside,
      // which gives a one-pixel smooth rim. The texture is 2 * radius + 2 wide, leaving two pixels
      // between the borders to stretch.
      return 0.5f - RoundedBoxDistance(x, y, half, half, r);
    }, "RoundedRect");
  return slot;
}

SpriteBorder RoundedSprites::RoundedBorder(int radius) {
  float b = static_cast<float>(std::max(radius, 1));
  return {b, b, b, b};
}

std::shared_ptr<Sprite> RoundedSprites::Shadow(int radius, int blur) {
  static std::map<std::pair<int, int>, std::shared_ptr<Sprite>> cache;
  radius = std::max(radius, 1);
  blur = std::max(blur, 1);
  auto& slot = cache[{radius, blur}];
  if (!slot)
    slot = MakeSprite(2 * (radius + blur) + 2, [r = static_cast<float>(radius), b = static_cast<float>(blur)](
                                                   float x, float y, float half) {
      // The box is inset by the blur to leave room for the fade inside the texture.
      float d = RoundedBoxDistance(x, y, half - b, half - b, r);
      // The fade starts a quarter of the blur inside the edge. For blur 8, t is 1 at d = -2, 0.5
      // at d = 2 and 0 at d = 6.
      float t = std::clamp(1.0f - (d + b * 0.25f) / b, 0.0f, 1.0f);
      return t * t * (3 - 2 * t);  // smooth falloff
    }, "Shadow");
  return slot;
}

SpriteBorder RoundedSprites::ShadowBorder(int radius, int blur) {
  float b = static_cast<float>(std::max(radius, 1) + std::max(blur, 1));
  return {b, b, b, b};
}

std::shared_ptr<Sprite> RoundedSprites::Circle(int diameter) {
  static std::map<int, std::shared_ptr<Sprite>> cache;
  diameter = std::max(diameter, 2);
  auto& slot = cache[diameter];
  if (!slot)
    slot = MakeSprite(diameter, [](float x, float y, float half) { return half - std::sqrt(x * x + y * y) + 0.5f; },
                      "Circle");
  return slot;
}

void RoundedSprites::MakeRounded(Image& image, int radius) {
  image.SetSprite(RoundedRect(radius), RoundedBorder(radius));
  image.SetType(ImageType::Sliced);
}

}  // namespace engine::ui
