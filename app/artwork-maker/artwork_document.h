// The artwork as the tools build it before writing: flat regions that do not overlap,
// each with its fill and its number marker box, plus the line-art style and, for a
// special artwork, the embedded picture.
#pragma once

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "app/artwork-maker/geometry.h"
#include "app/artwork-maker/label_box.h"

namespace artwork {

struct GradientStop {
  double offset = 0.0;
  engine::Color color;
};

// A gradient in the document's own coordinates (user space, no further transform).
struct Gradient {
  bool radial = false;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;  // linear
  double cx = 0, cy = 0, r = 1;           // radial
  std::vector<GradientStop> stops;
  // Gradient space to document space, as SVG's matrix(a b c d e f).
  double transform[6] = {1, 0, 0, 1, 0, 0};
  bool HasTransform() const {
    return transform[0] != 1 || transform[1] != 0 || transform[2] != 0 || transform[3] != 1 || transform[4] != 0 ||
           transform[5] != 0;
  }
  // The colour the game gives the shape's number: every channel averaged over the stops.
  engine::Color MeanColor() const;
};

struct Fill {
  engine::Color color;  // for a gradient: its mean colour
  int gradient = -1;    // index into ArtworkDocument::gradients, -1 for a solid fill
  bool IsGradient() const { return gradient >= 0; }
  bool operator==(const Fill& o) const { return gradient == o.gradient && (gradient >= 0 || color == o.color); }
};

struct ArtworkShape {
  Region region;
  Fill fill;
  bool numbered = true;  // false for fills the game fills by itself (opaque black)
  LabelBox label;
};

struct LineStyle {
  engine::Color color{0.19f, 0.19f, 0.21f, 1.0f};
  double width = 1.0;
};

// A stroke of the source drawing kept as line art (an open or closed polyline).
struct ExtraLine {
  Ring points;
  bool closed = false;
  engine::Color color;
  double width = 1.0;
};

// A filled shape of the line art: an outline the source drew as a fill, or a detail too
// small to colour, shown in its own colour over the regions and never numbered.
struct LineFill {
  Region region;
  engine::Color color;
};

struct ArtworkDocument {
  double width = 512.0;
  double height = 512.0;
  int decimals = 2;  // decimals of the written coordinates
  std::vector<Gradient> gradients;
  std::vector<ArtworkShape> shapes;
  LineStyle lines;
  std::vector<LineFill> lineFills;    // first in the line art, under the outlines
  std::vector<ExtraLine> extraLines;  // drawn over the outlines, in their own colours
  // "data:image/png;base64,..." for a special artwork; empty for an ordinary one.
  std::string pictureDataAddress;

  bool IsSpecial() const { return !pictureDataAddress.empty(); }
};

// One drawn shape before the regions are made flat: later shapes cover earlier ones.
struct LayeredShape {
  Region region;
  bool evenOdd = false;  // fill rule of the rings
  bool outlined = false; // drawn with its own stroke: the artist set it apart on purpose
  Fill fill;
};

}  // namespace artwork
