/*
 * Ranks the colours of a label map by area and writes them as stacked SVG layers. The top-ranked
 * colour becomes a full rectangle; for each later rank a one-bit map is filled, traced by potrace
 * and appended as a path. SVG paints in document order, so the paths must be written in rank
 * order. One bitmap buffer serves all the layers and is cleared before each.
 */
#include "app/import/BoundaryTracer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

#include <potracelib.h>

namespace {

constexpr int kWordBits = static_cast<int>(8 * sizeof(potrace_word));

std::string Hex(const engine::Color& c) {
  // Adding 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128, written as 80.
  auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

void AppendPoint(std::string& out, const potrace_dpoint_t& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f %.2f ", p.x, p.y);
  out += text;
}

// Every path of the list; holes alternate with fills, so an even-odd fill reads them.
std::string PathData(const potrace_path_t* paths) {
  std::string d;
  for (const potrace_path_t* p = paths; p; p = p->next) {
    const potrace_curve_t& curve = p->curve;
    if (curve.n <= 0) continue;
    d += "M";
    // A potrace curve is closed and each segment stores only its end point, so the path starts
    // where the last segment ends.
    AppendPoint(d, curve.c[curve.n - 1][2]);
    for (int i = 0; i < curve.n; ++i) {
      if (curve.tag[i] == POTRACE_CURVETO) {
        d += "C";
        AppendPoint(d, curve.c[i][0]);
        AppendPoint(d, curve.c[i][1]);
        AppendPoint(d, curve.c[i][2]);
      } else {
        // A corner segment is two straight lines, through the corner point in slot 1 to the end in
        // slot 2; slot 0 is not used.
        d += "L";
        AppendPoint(d, curve.c[i][1]);
        AppendPoint(d, curve.c[i][2]);
      }
    }
    d += "Z";
  }
  return d;
}

struct StateDeleter {
  void operator()(potrace_state_t* state) const { potrace_state_free(state); }
};
struct ParamDeleter {
  void operator()(potrace_param_t* param) const { potrace_param_free(param); }
};

}  // namespace

std::string BoundaryTracer::TraceToSvg(const std::vector<uint16_t>& labels, int width, int height,
                                       const std::vector<engine::Color>& colors) {
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (count == 0 || labels.size() != count || colors.empty()) return {};
  std::vector<size_t> area(colors.size(), 0);
  for (uint16_t label : labels)
    if (label < area.size()) ++area[label];
  std::vector<int> order;  // colours present, most area first
  for (size_t c = 0; c < colors.size(); ++c)
    if (area[c] > 0) order.push_back(static_cast<int>(c));
  // The stable sort keeps palette order between equal areas, so the same input gives the same
  // drawing.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area[a] > area[b]; });
  // The inverse of order: areas 50, 200 and 90 give order 1, 2, 0 and rank 2, 0, 1. Colours with
  // no pixels keep -1.
  std::vector<int> rank(colors.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<int>(i);

  std::unique_ptr<potrace_param_t, ParamDeleter> param(potrace_param_default());
  if (!param) return {};
  // Potrace drops specks of up to this many pixels.
  param->turdsize = 2;
  param->alphamax = 1.0;
  param->opticurve = 1;
  param->opttolerance = 0.2;

  char header[256];
  std::snprintf(header, sizeof header,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\">\n", width,
                height, width, height);
  std::string svg = header;
  svg += "<rect fill=\"" + Hex(colors[order[0]]) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\"/>\n";

  // Rounds up to whole words: with 64-bit words, width 384 takes 6 and width 385 takes 7.
  int wordsPerLine = (width + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> map(static_cast<size_t>(wordsPerLine) * height);
  for (size_t layer = 1; layer < order.size(); ++layer) {
    std::fill(map.begin(), map.end(), 0);
    // Row y of the picture is potrace's line y, so its points are the picture's own.
    for (int y = 0; y < height; ++y) {
      potrace_word* line = map.data() + static_cast<size_t>(y) * wordsPerLine;
      const uint16_t* row = labels.data() + static_cast<size_t>(y) * width;
      // Potrace reads the leftmost pixel from a word's highest bit. The rank test also sets the
      // pixels of all later layers, which makes this layer run on beneath them.
      for (int x = 0; x < width; ++x)
        if (rank[row[x]] >= static_cast<int>(layer))
          line[x / kWordBits] |= potrace_word(1) << (kWordBits - 1 - (x % kWordBits));
    }
    potrace_bitmap_t bitmap{width, height, wordsPerLine, map.data()};
    std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(param.get(), &bitmap));
    // One failed layer gives up the whole drawing, since the text so far would lack colours.
    if (!state || state->status != POTRACE_STATUS_OK) return {};
    std::string d = PathData(state->plist);
    // A layer made up only of dropped specks has no path, and is left out rather than written with
    // empty data.
    if (d.empty()) continue;
    svg += "<path fill=\"" + Hex(colors[order[layer]]) + "\" fill-rule=\"evenodd\" d=\"" + d + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}
