#pragma once

#include <vector>

#include "app/coloring/SVGNumber.h"
#include "app/coloring/ShapeColorObject.h"
#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"

class SVGShape;

// The state of the artwork being coloured, shared by loading, filling, the labels, the
// camera and the coloring screen: the palette, the shape table, the label records and
// the progress counters, with the rules that read them (a colour's count, the shown
// percentage, completion). Plain data: SVGManager owns the one session of the scene,
// changes it and raises its events; every other reader gets it read-only.
class ColoringSession {
 public:
  std::vector<engine::Color> colorsList;        // the palette; index = colour number
  std::vector<ShapeColorObject> scObjects;      // numbered modes; index = shape number
  std::vector<engine::Ref<SVGShape>> shapes;    // index = shape number
  std::vector<SVGNumber> numbers;               // number label records
  engine::Rect viewBox;
  int currentColor = -1;      // the selected colour number; -1 for none
  int shapeNameCount = 0;     // shapes built so far (the next shape number)
  int allColoredShapes = 0;   // filled numbered shapes, as the percentage counts them

  // How far one colour is: its shapes, how many are filled, and whether that is all.
  struct ColorCount {
    int maxShapes = 0, currentFilled = 0;
    bool finished = true;
  };

  // The shown percentage: colored / total in 32-bit floats, times 100, truncated.
  static int ProgressPercentage(int colored, int total);
  // The percentage of this session (filled shapes over every shape built).
  int Percentage() const { return ProgressPercentage(allColoredShapes, shapeNameCount); }
  // The colour number of c, by exact comparison; a colour not yet in the palette is added.
  int PaletteNumber(engine::Color c);
  ColorCount CountColor(int colorID) const;
  // True for a filled shape, and for a number that names no shape (nothing to fill).
  bool IsShapeDone(int shapeIndex) const;
  // Every shape that carries a colour number is filled.
  bool IsComplete() const;
  // A fill during play: the shape is marked filled (when it is in the table); the counter
  // moves once per call, as each call is one fill.
  void MarkFilled(int shapeIndex);
  void CountFill() { ++allColoredShapes; }
  // The counter taken again from the table (opening with stored fills).
  void RecountFilled();
  // Back to an empty session (switching the part off).
  void Clear();
};
