/*
 * Builds the complete SVG text of an artwork in memory. Write lays down the layers in painting
 * order, so the line art comes after the colours and covers them; GradientElement, PathData and
 * HexColor supply the pieces, and Number formats the coordinates. Gradients are tied to shapes by
 * index: the element written for entry 3 is named gradient3, and a fill refers to that same
 * number.
 */
#include "app/artwork-maker/artwork_writer.h"

#include <cmath>
#include <cstdio>

namespace artwork {

std::string ArtworkWriter::Number(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Rounding comes before the zero test so that the test sees the final value: -0.001 with 2
  // decimals becomes -0 here and is returned as "0".
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) return "0";  // also turns -0 into 0
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Appends rather than writing "literal" + string: GCC 12 reports a false -Wrestrict for
// that form once inlined.
std::string ArtworkWriter::HexColor(const engine::Color& color) {
  std::string text = "#";
  text += color.ToHexRGB();
  return text;
}

// Every ring becomes its own subpath, so holes share one path element with their outline. Rings
// under three points enclose nothing and are skipped; if none is left, the result is an empty
// string.
std::string ArtworkWriter::PathData(const Region& region, int decimals) {
  // Absolute start, then relative steps: shorter text, and exact, because every point
  // already sits on the grid of the written decimals.
  std::string d;
  for (const Ring& ring : region.rings) {
    if (ring.size() < 3) continue;
    d += 'M';
    d += Number(ring[0].x, decimals);
    d += ' ';
    d += Number(ring[0].y, decimals);
    d += 'l';
    for (size_t i = 1; i < ring.size(); ++i) {
      if (i > 1) d += ' ';
      // Rounding the difference also clears floating-point noise: 0.3 - 0.1 is slightly below 0.2
      // but is written as 0.2. Points off the grid would add up their rounding errors along the
      // ring.
      d += Number(ring[i].x - ring[i - 1].x, decimals);
      d += ' ';
      d += Number(ring[i].y - ring[i - 1].y, decimals);
    }
    d += 'z';
  }
  return d;
}

namespace {

std::string GradientElement(const Gradient& g, size_t index) {
  std::string id = "gradient" + std::to_string(index);
  std::string text;
  std::string matrix;
  if (g.HasTransform()) {
    matrix = " gradientTransform=\"matrix(";
    for (int i = 0; i < 6; ++i) {
      if (i) matrix += ' ';
      // Five decimals rather than two, because these factors multiply coordinates: an error of
      // 0.005 in a scale would shift a point at 500 by 2.5 units.
      matrix += ArtworkWriter::Number(g.transform[i], 5);
    }
    matrix += ")\"";
  }
  if (g.radial) {
    text = "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + ArtworkWriter::Number(g.cx) +
           "\" cy=\"" + ArtworkWriter::Number(g.cy) + "\" r=\"" + ArtworkWriter::Number(g.r) + "\"" + matrix + ">";
  } else {
    text = "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + ArtworkWriter::Number(g.x1) +
           "\" y1=\"" + ArtworkWriter::Number(g.y1) + "\" x2=\"" + ArtworkWriter::Number(g.x2) + "\" y2=\"" +
           ArtworkWriter::Number(g.y2) + "\"" + matrix + ">";
  }
  for (const GradientStop& s : g.stops) {
    text += "<stop offset=\"" + ArtworkWriter::Number(s.offset) + "\" stop-color=\"" + ArtworkWriter::HexColor(s.color) + "\"";
    if (s.color.a < 1.0f) text += " stop-opacity=\"" + ArtworkWriter::Number(s.color.a) + "\"";
    text += "/>";
  }
  text += g.radial ? "</radialGradient>" : "</linearGradient>";
  return text;
}

}  // namespace

std::string ArtworkWriter::Write(const ArtworkDocument& document) {
  std::string w = Number(document.width), h = Number(document.height);
  std::string out;
  out.reserve(document.shapes.size() * 400 + document.pictureDataAddress.size() + 512);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" viewBox=\"0 0 " +
         w + " " + h + "\" width=\"" + w + "\" height=\"" + h + "\">\n";
  // The markup ahead of the address holds no comma, so the line's first comma is the one in the
  // data address itself. The group must stay on a single line.
  if (document.IsSpecial()) {
    out += "<g id=\"picture\"><image x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" xlink:href=\"" +
           document.pictureDataAddress + "\"/></g>\n";
  }
  out += "<g id=\"colors\">\n";
  // The definitions depend on use by a shape, not on the list being filled. Once one shape needs
  // them, all are written, which keeps ids equal to indexes.
  bool anyGradient = false;
  for (const ArtworkShape& s : document.shapes) anyGradient = anyGradient || s.fill.IsGradient();
  if (anyGradient) {
    // Inside the colour layer, ahead of every use, so it never shifts the root children.
    out += "<defs>";
    for (size_t i = 0; i < document.gradients.size(); ++i) out += GradientElement(document.gradients[i], i);
    out += "</defs>\n";
  }
  for (const ArtworkShape& s : document.shapes) {
    std::string fill = s.fill.IsGradient() ? "url(#gradient" + std::to_string(s.fill.gradient) + ")" : HexColor(s.fill.color);
    out += "<g><path fill=\"" + fill + "\" d=\"" + PathData(s.region, document.decimals) + "\"/>";
    if (s.numbered && s.label.found) {
      // Rounded inward, so the written box never reaches past the fitted one.
      const Bounds& b = s.label.box;
      // A box already on the thousandths (even label sizes) is written as it stands.
      auto up = [](double v) { return std::ceil(v * 1000.0 - 1e-6) / 1000.0; };
      // The slack of 1e-6 absorbs noise in the product: 1004.9999999999999 thousandths count as
      // 1005 instead of falling to 1004. Real fractions still move inward: 1.2344 to 2.3456
      // becomes 1.235 to 2.345.
      auto down = [](double v) { return std::floor(v * 1000.0 + 1e-6) / 1000.0; };
      double x0 = up(b.minX), y0 = up(b.minY), x1 = down(b.maxX), y1 = down(b.maxY);
      // A box from 1.0002 to 1.0008 rounds to 1.001 and 1.000, a negative width. A square of 0.001
      // at the minimum corner replaces it, so the marker keeps a positive size.
      if (x1 - x0 < 0.001 || y1 - y0 < 0.001) {
        x0 = b.minX, y0 = b.minY, x1 = b.minX + 0.001, y1 = b.minY + 0.001;
      }
      out += "<rect fill=\"#FF00FF\" x=\"" + Number(x0, 3) + "\" y=\"" + Number(y0, 3) + "\" width=\"" +
             Number(x1 - x0, 3) + "\" height=\"" + Number(y1 - y0, 3) + "\"/>";
    }
    out += "</g>\n";
  }
  out += "</g>\n";
  std::string stroke = " fill=\"none\" stroke=\"" + HexColor(document.lines.color) + "\" stroke-width=\"" +
                       Number(document.lines.width) + "\" stroke-linejoin=\"round\"";
  out += "<g id=\"lines\">\n";
  for (const LineFill& f : document.lineFills)
    out += "<path fill=\"" + HexColor(f.color) + "\" d=\"" + PathData(f.region, document.decimals) + "\"/>\n";
  for (const ArtworkShape& s : document.shapes) out += "<path" + stroke + " d=\"" + PathData(s.region, document.decimals) + "\"/>\n";
  for (const ExtraLine& line : document.extraLines) {
    if (line.points.size() < 2) continue;
    std::string d;
    // Unlike region paths, these use absolute points, so each is rounded by itself and no error
    // carries over to the next.
    for (size_t i = 0; i < line.points.size(); ++i) {
      d += i == 0 ? 'M' : 'L';
      d += Number(line.points[i].x, document.decimals);
      d += ' ';
      d += Number(line.points[i].y, document.decimals);
    }
    if (line.closed) d += "Z";
    out += "<path fill=\"none\" stroke=\"" + HexColor(line.color) + "\" stroke-width=\"" + Number(line.width) +
           "\" stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"" + d + "\"/>\n";
  }
  out += "</g>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace artwork
