// Reads any flat-colour SVG illustration through the engine's SVG parser and turns it
// into stacked shapes in artwork space: every enclosing transform baked into the
// points, curves flattened, the drawing fitted into a square canvas, strokes kept as
// extra line art.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/artwork_document.h"

namespace artwork {

struct ImportOptions {
  double canvas = 512.0;          // side of the square artwork, user units
  double margin = 8.0;            // free border around the drawing
  double flattenTolerance = 0.08; // largest distance of a flattened curve from the true one
};

struct ImportResult {
  bool ok = false;
  std::string error;                  // one line when !ok
  std::vector<std::string> warnings;  // from the parser
  std::vector<LayeredShape> shapes;
  std::vector<Gradient> gradients;
  std::vector<ExtraLine> strokes;
  double canvas = 512.0;
  Bounds frame;  // the source's view box in the canvas: what the source shows
};

class SvgImporter {
 public:
  static ImportResult Import(std::string_view svgText, const ImportOptions& options = {});
  // The build options illustrations are converted with by default.
  static BuildOptions IllustrationOptions();
  // Builds the artwork of an imported drawing, clipped to its frame (when the options
  // clip at all), with its strokes as extra line art unless strokes is false.
  static ArtworkDocument Convert(ImportResult imported, BuildOptions options, bool strokes = true,
                                 BuildReport* report = nullptr);
};

}  // namespace artwork
