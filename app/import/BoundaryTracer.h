#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"

// Traces a cleaned label map into an SVG drawing with potrace: the colours are stacked
// from the one covering most of the picture (a rectangle under everything) to the
// least, and each layer is the curve outline of its pixels together with those of
// every layer above it, so the layers overlap instead of leaving cracks; the maker's
// rules later cut each layer by those above (later shapes cover earlier ones).
class BoundaryTracer {
 public:
  // The SVG text, width x height user units; empty when potrace fails.
  static std::string TraceToSvg(const std::vector<uint16_t>& labels, int width, int height,
                                const std::vector<engine::Color>& colors);
};
