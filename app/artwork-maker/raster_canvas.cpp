/*
 * Paints regions and lines into a buffer of three bytes per pixel by working out how much of a
 * pixel a shape covers and mixing its colour in by that share. Shapes arrive in document units and
 * pass through the current mapping, so SetMapping has to come before the drawing it should affect.
 * Fills build coverage one pixel row at a time, while strokes gather it for the whole canvas
 * first; both end in Blend. Later drawing covers earlier drawing, so the order of calls decides
 * what stays visible.
 */
#include "app/artwork-maker/raster_canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {
// Sample rows per pixel row; a fill's vertical edges are exact in x, while its coverage in y moves
// in quarters.
constexpr int kSubRows = 4;

// Clamps before scaling so the cast cannot wrap, then rounds to nearest: 0.5 gives 127.5, stored
// as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// The sizes are raised to at least 1 before the buffer is sized from them, which relies on width
// and height being declared ahead of pixels.
RasterCanvas::RasterCanvas(int width_, int height_, const engine::Color& background)
    : width(std::max(width_, 1)), height(std::max(height_, 1)), pixels(static_cast<size_t>(width) * height * 3) {
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = ToByte(background.r);
    pixels[i + 1] = ToByte(background.g);
    pixels[i + 2] = ToByte(background.b);
  }
}

void RasterCanvas::SetMapping(double s, double x, double y) {
  scale = s;
  offsetX = x;
  offsetY = y;
}

// x and y must lie inside the canvas, as they are not checked here.
engine::Color RasterCanvas::PixelAt(int x, int y) const {
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return engine::Color::FromRGBA32(pixels[i], pixels[i + 1], pixels[i + 2]);
}

// The index is the byte offset of the pixel's red value, not the pixel number. Coverage times
// alpha is the share of the new colour: 0.25 of black over white leaves 0.75, stored as 191.
void RasterCanvas::Blend(size_t index, const engine::Color& color, double coverage) {
  if (coverage <= 0.0) return;
  double a = std::min(coverage, 1.0) * std::clamp(color.a, 0.0f, 1.0f);
  const float channel[3] = {color.r, color.g, color.b};
  for (int c = 0; c < 3; ++c) {
    double old = pixels[index + c] / 255.0;
    pixels[index + c] = ToByte(static_cast<float>(old + (channel[c] - old) * a));
  }
}

void RasterCanvas::FillRegion(const Region& region, const engine::Color& color) {
  struct Edge {
    Point a, b;
  };
  std::vector<Edge> edges;
  double minY = 1e300, maxY = -1e300;
  for (const Ring& ring : region.rings) {
    size_t n = ring.size();
    if (n < 3) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Point a = Map(ring[j]), b = Map(ring[i]);
      // A horizontal edge never crosses a sample row, and its ends still count through the sloping
      // edges that meet it.
      if (a.y == b.y) continue;
      edges.push_back({a, b});
      minY = std::min({minY, a.y, b.y});
      maxY = std::max({maxY, a.y, b.y});
    }
  }
  if (edges.empty()) return;
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<double> coverage(static_cast<size_t>(width) + 2, 0.0);
  std::vector<double> crossings;
  for (int y = y0; y <= y1; ++y) {
    std::fill(coverage.begin(), coverage.end(), 0.0);
    bool any = false;
    for (int s = 0; s < kSubRows; ++s) {
      double sy = y + (s + 0.5) / kSubRows;
      crossings.clear();
      for (const Edge& e : edges) {
        // Counting just one end as inclusive makes a vertex lying exactly on the sample row count
        // once where an outline passes through it, so the crossings stay paired.
        if ((e.a.y > sy) != (e.b.y > sy)) crossings.push_back(e.a.x + (sy - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y));
      }
      // Sorted crossings are filled in pairs, the even-odd rule, so ring direction does not
      // matter. An outline crossed at 0 and 10 with a hole at 3 and 6 fills 0 to 3 and 6 to 10.
      std::sort(crossings.begin(), crossings.end());
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        double x0 = std::clamp(crossings[k], 0.0, static_cast<double>(width));
        double x1 = std::clamp(crossings[k + 1], 0.0, static_cast<double>(width));
        if (x1 <= x0) continue;
        any = true;
        int p0 = static_cast<int>(x0), p1 = static_cast<int>(x1);
        double w = 1.0 / kSubRows;
        // A span within one pixel adds just its own length; the two end formulas below would count
        // a whole pixel too much. A span from 2.25 to 4.5 adds 0.75, 1 and 0.5 of a sample row to
        // pixels 2, 3 and 4.
        if (p0 == p1) {
          coverage[static_cast<size_t>(p0)] += (x1 - x0) * w;
          continue;
        }
        coverage[static_cast<size_t>(p0)] += (p0 + 1 - x0) * w;
        for (int p = p0 + 1; p < p1; ++p) coverage[static_cast<size_t>(p)] += w;
        // A span clamped to the right border ends at p1 == width, which is no pixel of this row.
        if (p1 < width) coverage[static_cast<size_t>(p1)] += (x1 - p1) * w;
      }
    }
    if (!any) continue;
    for (int x = 0; x < width; ++x)
      if (coverage[static_cast<size_t>(x)] > 0.0) Blend((static_cast<size_t>(y) * width + x) * 3, color, coverage[static_cast<size_t>(x)]);
  }
}

void RasterCanvas::StrokeRegions(const std::vector<const Region*>& regions, double strokeWidth, const engine::Color& color) {
  std::vector<std::pair<const Ring*, bool>> paths;
  for (const Region* region : regions)
    for (const Ring& ring : region->rings) paths.push_back({&ring, true});
  StrokeSegments(paths, strokeWidth, color);
}

void RasterCanvas::StrokePolyline(const Ring& points, bool closed, double strokeWidth, const engine::Color& color) {
  StrokeSegments({{&points, closed}}, strokeWidth, color);
}

void RasterCanvas::StrokeSegments(const std::vector<std::pair<const Ring*, bool>>& paths, double strokeWidth,
                                  const engine::Color& color) {
  // Holds the strongest cover per pixel across all paths, blended once at the end, so joints and
  // crossings do not darken under a translucent colour or at soft edges.
  std::vector<float> alpha(static_cast<size_t>(width) * height, 0.0f);
  // Keeps hairlines visible when scaled down: no stroke is drawn thinner than 0.7 pixel.
  double half = std::max(strokeWidth * scale / 2.0, 0.35);
  const double reachSquared = (half + 0.5) * (half + 0.5) * (1.0 + 1e-9);
  for (const auto& [ring, closed] : paths) {
    {
      size_t n = ring->size();
      if (n < 2) continue;
      // A closed ring starts with the segment from its last point to its first; an open line
      // starts at its second point and leaves that gap.
      for (size_t i = closed ? 0 : 1, j = closed ? n - 1 : 0; i < n; j = i++) {
        Point a = Map((*ring)[j]), b = Map((*ring)[i]);
        int xa = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)));
        int xb = std::min(width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1)));
        int ya = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)));
        int yb = std::min(height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1)));
        double dx = b.x - a.x, dy = b.y - a.y, lengthSquared = dx * dx + dy * dy;
        for (int y = ya; y <= yb; ++y)
          for (int x = xa; x <= xb; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // The nearest point is held within the segment, which gives round ends and joins; a
            // segment of zero length becomes a dot.
            double t = lengthSquared > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
            double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
            // Most of a long slanted segment's box lies beyond the pen: no cover there.
            if (ex * ex + ey * ey > reachSquared) continue;
            double d = std::hypot(ex, ey);
            // Cover falls from 1 to 0 over one pixel centred on the pen's edge, so a pixel centre
            // exactly on that edge gets 0.5.
            float cover = static_cast<float>(std::clamp(half + 0.5 - d, 0.0, 1.0));
            float& slot = alpha[static_cast<size_t>(y) * width + x];
            slot = std::max(slot, cover);
          }
      }
    }
  }
  for (size_t i = 0; i < alpha.size(); ++i)
    if (alpha[i] > 0.0f) Blend(i * 3, color, alpha[i]);
}

void RasterCanvas::Blit(const RasterCanvas& source, int x, int y) {
  for (int row = 0; row < source.height; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= height) continue;
    for (int column = 0; column < source.width; ++column) {
      int tx = x + column;
      if (tx < 0 || tx >= width) continue;
      size_t s = (static_cast<size_t>(row) * source.width + column) * 3;
      size_t t = (static_cast<size_t>(ty) * width + tx) * 3;
      for (int c = 0; c < 3; ++c) pixels[t + c] = source.pixels[s + c];
    }
  }
}

RasterCanvas RasterCanvas::DrawArtwork(const ArtworkDocument& document, int size, bool colored, double lineScale) {
  RasterCanvas canvas(size, size, engine::Color::White());
  double extent = std::max(document.width, document.height);
  double s = size / extent;
  // Centres the shorter side: a 200 by 100 document at size 400 gets scale 2 and offsets 0 and
  // 100.
  canvas.SetMapping(s, (size - document.width * s) / 2, (size - document.height * s) / 2);
  std::vector<const Region*> outlines;
  for (const ArtworkShape& shape : document.shapes) {
    // Without colour, numbered shapes stay white but still get their outline below.
    if (colored || !shape.numbered) canvas.FillRegion(shape.region, shape.fill.color);
    outlines.push_back(&shape.region);
  }
  for (const LineFill& f : document.lineFills) canvas.FillRegion(f.region, f.color);
  // Outlines wait until all fills are down, since a later fill would cover the inner half of a
  // neighbour's line.
  canvas.StrokeRegions(outlines, document.lines.width * lineScale, document.lines.color);
  for (const ExtraLine& line : document.extraLines) canvas.StrokePolyline(line.points, line.closed, line.width * lineScale, line.color);
  return canvas;
}

}  // namespace artwork
