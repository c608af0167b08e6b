// A small software rasteriser for the tools' pictures (previews, thumbnails, icons,
// contact sheets): anti-aliased region fills by sub-scanline coverage and strokes by
// distance to their segments. Deterministic and free of any display.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "app/artwork-maker/artwork_document.h"

namespace artwork {

class RasterCanvas {
 public:
  RasterCanvas(int width, int height, const engine::Color& background);

  int Width() const { return width; }
  int Height() const { return height; }
  // Document units to pixels: pixel = point * scale + offset.
  void SetMapping(double scale, double offsetX, double offsetY);
  void FillRegion(const Region& region, const engine::Color& color);
  // Every ring of every region stroked at once, so shared edges are not drawn darker.
  void StrokeRegions(const std::vector<const Region*>& regions, double width, const engine::Color& color);
  void StrokePolyline(const Ring& points, bool closed, double width, const engine::Color& color);
  // Copies another canvas in at (x, y), clipped to this one.
  void Blit(const RasterCanvas& source, int x, int y);
  // RGB rows, top row first.
  const std::vector<uint8_t>& Pixels() const { return pixels; }
  engine::Color PixelAt(int x, int y) const;

  // The whole artwork: fills in their colours (gradients by their mean) and its line art.
  static RasterCanvas DrawArtwork(const ArtworkDocument& document, int size, bool colored, double lineScale = 1.0);

 private:
  void StrokeSegments(const std::vector<std::pair<const Ring*, bool>>& paths, double width, const engine::Color& color);
  void Blend(size_t index, const engine::Color& color, double coverage);
  Point Map(Point p) const { return {p.x * scale + offsetX, p.y * scale + offsetY}; }

  int width, height;
  double scale = 1.0, offsetX = 0.0, offsetY = 0.0;
  std::vector<uint8_t> pixels;
};

}  // namespace artwork
