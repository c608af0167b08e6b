// Writes an artwork as SVG text in the game's drawing conventions:
//   line 1  the XML declaration
//   line 2  the <svg> element, viewBox="x y w h" (four numbers, single spaces)
//   line 3  special artworks only: the picture group, its <image> holding the picture
//           as a Base64 data address (the game takes the text after the line's first
//           comma up to the next double quote)
//   then    the colour layer: one group per region, the region's path followed by its
//           magenta (#FF00FF) marker rectangle, so a marker always follows its shape
//           inside the same group (the game rearranges the layer's groups)
//   then    the line-art layer: the filled line shapes (outlines the source drew as
//           fills), one stroked path per region outline, the source's strokes
// Root children: ordinary = colour layer, line art; special = picture, colour layer,
// line art. Geometry carries no transforms: every point is in document units.
#pragma once

#include <string>

#include "app/artwork-maker/artwork_document.h"

namespace artwork {

class ArtworkWriter {
 public:
  static std::string Write(const ArtworkDocument& document);
  // Shortest text for a coordinate: at most `decimals` decimals, no trailing zeros.
  static std::string Number(double value, int decimals = 2);
  // "M x y L x y ... Z" for every ring.
  static std::string PathData(const Region& region, int decimals = 2);
  static std::string HexColor(const engine::Color& color);
};

}  // namespace artwork
