// Checks an artwork file the way the game reads it: parsed by the engine's SVG parser,
// the layers at the root children the game uses, a readable view box, no marker first
// in the colour layer, every shape with a colour number followed by exactly one marker
// in the same group, each marker box inside its shape (point-in-shape on the corners
// and centre), nothing drawn past the view box, and for a special artwork a decodable
// picture on the third line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace artwork {

struct CheckReport {
  std::vector<std::string> problems;  // empty when the artwork loads cleanly
  int numberedShapes = 0;
  int markers = 0;
  int colors = 0;         // distinct colours of numbered shapes
  int smallMarkers = 0;   // markers the game enlarges to its minimum label size
  int pastFrame = 0;      // shapes or strokes reaching past the view box
  bool Ok() const { return problems.empty(); }
};

class ArtworkChecker {
 public:
  // special: the file is a special artwork (its name holds "_special").
  static CheckReport Check(std::string_view svgText, bool special);
};

}  // namespace artwork
