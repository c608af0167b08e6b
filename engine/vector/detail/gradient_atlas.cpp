#include "engine/vector/detail/gradient_atlas.h"

#include <algorithm>
#include <cmath>

namespace engine::vector::detail {
namespace {

// Color::ToRGBA32's rounding of one channel (clamp, times 255, halves away from zero),
// without the library call: the atlas converts 16,384 texels a gradient.
inline uint8_t TexelByte(float v) {
  if (!(v > 0.0f)) return 0;  // negative or not a number, as lround of a clamped NaN gives
  if (v >= 1.0f) return 255;
  float scaled = v * 255.0f;
  int whole = int(scaled);
  return uint8_t(whole + (scaled - float(whole) >= 0.5f ? 1 : 0));
}

}  // namespace

// Keeps a reference to the list, which must outlive the atlas because TextureUv reads uvs from it.
// A gradient whose uv count differs from its vertex count gets no tile.
GradientAtlas::GradientAtlas(const std::vector<Geometry>& geometries) : geometries(geometries) {
  slotOf.assign(geometries.size(), -1);
  for (size_t i = 0; i < geometries.size(); ++i)
    if (geometries[i].fill.IsGradient() && geometries[i].uvs.size() == geometries[i].vertices.size())
      slotOf[i] = gradientCount++;
  if (gradientCount > 0) {
    int slots = gradientCount + 1;
    // Four gradients need 5 slots: 3 columns, 2 rows.
    columns = int(std::ceil(std::sqrt(double(slots))));
    rows = (slots + columns - 1) / columns;
  }
}

Vector2 GradientAtlas::TileUv(int slot, Vector2 local) const {
  float span = 1.0f - 2.0f * kTileMargin;
  float u = (float(slot % columns) + kTileMargin + local.x * span) / float(columns);
  float v = (float(slot / columns) + kTileMargin + local.y * span) / float(rows);
  return {u, v};
}

Vector2 GradientAtlas::TextureUv(size_t geometry, size_t vertex) const {
  if (gradientCount == 0) return {0, 0};
  int slot = geometry < slotOf.size() ? slotOf[geometry] : -1;
  // Sampling the tile's centre keeps filtering away from its coloured neighbours.
  if (slot < 0) return TileUv(gradientCount, {0.5f, 0.5f});
  return TileUv(slot, geometries[geometry].uvs[vertex]);
}

ImageData GradientAtlas::Render(const std::vector<Geometry>& list, int resolution) const {
  ImageData image;
  if (gradientCount == 0) {
    image.width = image.height = 1;
    image.pixels = {255, 255, 255, 255};
    return image;
  }
  int res = std::clamp(resolution, 2, 1024);
  res = std::max(2, std::min(res, kMaxAtlasSize / std::max(columns, rows)));
  image.width = columns * res;
  image.height = rows * res;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 255);
  float span = 1.0f - 2.0f * kTileMargin;
  for (size_t g = 0; g < list.size(); ++g) {
    int slot = slotOf[g];
    if (slot < 0) continue;
    const Geometry& geometry = list[g];
    // Texel -> shape -> gradient space, both inverted once per gradient, not per texel
    // (applied one after the other, so the colours are exactly those of ColorAt).
    Matrix2D toShape = geometry.worldTransform.Inverse();
    Matrix2D toGradient = geometry.fill.gradientTransform.Inverse();
    int x0 = (slot % columns) * res, y0 = (slot / columns) * res;
    for (int j = 0; j < res; ++j) {
      // Texel centre -> position in the geometry's box (outside it in the margin).
      float ly = ((float(j) + 0.5f) / float(res) - kTileMargin) / span;
      for (int i = 0; i < res; ++i) {
        float lx = ((float(i) + 0.5f) / float(res) - kTileMargin) / span;
        Vector2 p{geometry.uvBounds.x + lx * geometry.uvBounds.width, geometry.uvBounds.y + ly * geometry.uvBounds.height};
        Color c = geometry.fill.ColorAtGradientPoint(toGradient.MultiplyPoint(toShape.MultiplyPoint(p)));
        uint8_t* px = &image.pixels[(size_t(y0 + j) * size_t(image.width) + size_t(x0 + i)) * 4];
        px[0] = TexelByte(c.r);
        px[1] = TexelByte(c.g);
        px[2] = TexelByte(c.b);
        px[3] = TexelByte(c.a);
      }
    }
  }
  return image;
}

}  // namespace engine::vector::detail
