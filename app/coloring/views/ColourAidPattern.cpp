#include "app/coloring/views/ColourAidPattern.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

namespace {

constexpr int kSpriteSize = 64;

// Whether (u, v), both in -1..1 with v up, lies inside outline kind at scale s (s < 1 shrinks it).
bool Inside(int kind, float u, float v, float s) {
  u /= s;
  v /= s;
  float au = std::fabs(u), av = std::fabs(v);
  switch (kind) {
    case 0: return u * u + v * v < 0.72f * 0.72f;                 // circle
    case 1: return au < 0.62f && av < 0.62f;                      // square
    case 2: return v > -0.6f && v < 0.75f && au < (0.75f - v) * 0.62f;  // triangle up
    case 3: return au + av < 0.8f;                                // diamond
    case 4: return v < 0.6f && v > -0.75f && au < (0.75f + v) * 0.62f;  // triangle down
    case 5: return (au < 0.24f && av < 0.78f) || (av < 0.24f && au < 0.78f);  // plus
    case 6: {                                                     // cross (a plus turned 45 degrees)
      float a = std::fabs((u + v) * 0.7071f), b = std::fabs((u - v) * 0.7071f);
      return (a < 0.22f && b < 0.8f) || (b < 0.22f && a < 0.8f);
    }
    default: return av < 0.75f && au < 0.75f && av > au * 0.95f;  // hourglass (two triangles tip to tip)
  }
}

// The symbol itself: solid, a ring (the inner part cut out) or split across the middle.
bool InSymbol(int index, float u, float v) {
  int kind = index % 8, style = index / 8;
  float r2 = u * u + v * v;
  // The thin outlines (plus, cross, hourglass) get a circle round them instead of a ring.
  if (style == 1 && kind >= 5) return (Inside(kind, u, v, 0.8f)) || (r2 > 0.74f * 0.74f && r2 < 0.88f * 0.88f);
  if (!Inside(kind, u, v, 1.0f)) return false;
  if (style == 1) return !Inside(kind, u, v, 0.55f);
  if (style == 2) {
    // Split by a band, across for even outlines and upright for odd ones; the thin
    // outlines (plus, cross, hourglass) lose their middle instead.
    if (kind >= 5) return r2 > 0.42f * 0.42f;
    return std::fabs(kind % 2 == 0 ? v : u) > 0.16f;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> ColourAidPattern::Mask(int index, int size) {
  index = ((index % kCount) + kCount) % kCount;
  size = std::max(size, 8);
  std::vector<uint8_t> mask(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  auto at = [&](int x, int y) {
    float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
    float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f;
    return InSymbol(index, u * 1.12f, v * 1.12f);  // a margin for the outline
  };
  int outline = std::max(1, size / 16);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t& m = mask[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
      if (at(x, y)) {
        m = 2;
        continue;
      }
      for (int dy = -outline; dy <= outline && !m; ++dy)
        for (int dx = -outline; dx <= outline && !m; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < size && y + dy < size && at(x + dx, y + dy)) m = 1;
    }
  return mask;
}

std::shared_ptr<engine::Sprite> ColourAidPattern::Sprite(int index) {
  index = ((index % kCount) + kCount) % kCount;
  static std::map<int, std::shared_ptr<engine::Sprite>> made;
  if (auto it = made.find(index); it != made.end()) return it->second;
  std::vector<uint8_t> mask = Mask(index, kSpriteSize);
  auto texture = engine::Texture2D::Create(kSpriteSize, kSpriteSize, engine::TextureFormat::RGBA32);
  texture->SetName("ColourAidPattern");
  auto pixels = texture->RawPixels();
  for (int y = 0; y < kSpriteSize; ++y)
    for (int x = 0; x < kSpriteSize; ++x) {
      // Texture rows run from the bottom; the mask's from the top.
      uint8_t m = mask[static_cast<size_t>(kSpriteSize - 1 - y) * kSpriteSize + static_cast<size_t>(x)];
      uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kSpriteSize + static_cast<size_t>(x)) * 4;
      uint8_t shade = m == 2 ? 255 : 24;
      p[0] = p[1] = p[2] = shade;
      p[3] = m ? 255 : 0;
    }
  texture->Apply();
  auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, kSpriteSize, kSpriteSize), {0.5f, 0.5f});
  made[index] = sprite;
  return sprite;
}
