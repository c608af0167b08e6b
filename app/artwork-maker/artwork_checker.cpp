/*
 * Parses the SVG text into a scene, then tests the scene's layers and, for the view box and the
 * embedded picture, the raw text itself. Findings are appended to one report, so a single run can
 * list many; only a failed parse or a wrong number of root children ends it early. The colour
 * layer is walked in drawing order with a slot that holds the last numbered shape while its marker
 * is awaited. A second walk over both layers counts what reaches past the view box.
 */
#include "app/artwork-maker/artwork_checker.h"

#include <cstdlib>
#include <set>

#include "engine/render/image_codec.h"
#include "engine/vector/svg_parser.h"
#include "engine/core/base64.h"
#include "app/artwork-maker/geometry.h"
#include "app/artwork-maker/label_box.h"

namespace artwork {

namespace {

namespace vec = engine::vector;
using engine::Color;

bool IsMarker(const vec::Shape& s) {
  return s.fill.kind == vec::FillKind::Solid && s.fill.color.ApproximatelyEquals(Color::Magenta());
}

// Whether the game gives the shape a colour number (and so expects a marker after it).
bool TakesNumber(const vec::Shape& s) {
  // Only the first contour is looked at: with one segment or none there, the shape takes no
  // number, whatever contours follow.
  if (s.contours.empty() || s.contours[0].segments.size() <= 1) return false;
  if (s.fill.IsGradient()) return true;
  if (s.fill.kind != vec::FillKind::Solid) return false;
  const Color& c = s.fill.color;
  // Black and transparent stay fixed whatever the colour variant; white may go either way.
  return !c.ApproximatelyEquals(Color::Black()) && !c.ApproximatelyEquals(Color::Clear()) &&
         !c.ApproximatelyEquals(Color::Magenta());
}

// Turns curves into polygons: each segment gives 8 points, at t = 0, 1/8 up to 7/8. Where segments
// join, t = 1 is the next one's start and would only repeat a point. A contour of 4 segments
// becomes a ring of 32 points.
Region ToRegion(const vec::Shape& s, const engine::Matrix2D& m) {
  Region r;
  for (const vec::BezierContour& contour : s.contours) {
    Ring ring;
    for (const vec::BezierSegment& seg : contour.segments)
      for (int k = 0; k < 8; ++k) {
        engine::Vector2 p = m.MultiplyPoint(seg.Evaluate(k / 8.0f));
        ring.push_back({p.x, p.y});
      }
    // One segment already gives 8 points, so this drops only contours without segments.
    if (ring.size() >= 3) r.rings.push_back(std::move(ring));
  }
  return r;
}

Bounds MarkerBox(const vec::Shape& marker) {
  Region r = ToRegion(marker, engine::Matrix2D::Identity());  // markers are measured without transform
  return BoundsOf(r);
}

// An empty `where` means that no numbered shape is waiting, so the path given to Visit must not be
// empty.
struct Pending {
  Region region;
  std::string where;
  int markers = 0;
};

// One Walk serves the whole colour layer: `first` and `colors` carry over from unit to unit, while
// the caller passes a fresh slot for each.
struct Walk {
  CheckReport& report;
  std::set<uint32_t> colors;
  bool first = true;
  std::vector<Pending> pending;  // the numbered shape waiting for its marker, per group

  void Close(Pending& p) {
    if (p.markers == 0) report.problems.push_back(p.where + ": shape with a colour number has no marker");
  }

  // A node's shapes come before its children, and the slot is passed by reference, so a marker in
  // a nested group can pair with a shape from the group above. For a red shape, a marker, a black
  // shape and a marker, the first marker pairs with the red shape; the second is reported, because
  // the black shape emptied the slot.
  void Visit(const vec::SceneNode& node, std::string path, Pending& slot) {
    for (const vec::Shape& s : node.shapes) {
      if (IsMarker(s)) {
        if (first) report.problems.push_back(path + ": the first shape of the colour layer is a marker");
        first = false;
        ++report.markers;
        if (slot.where.empty()) {
          report.problems.push_back(path + ": marker after a shape without colour number (shows 0)");
          continue;
        }
        // A surplus marker is reported and still measured below.
        if (++slot.markers > 1) report.problems.push_back(slot.where + ": shape has more than one marker");
        Bounds b = MarkerBox(s);
        // Only counted, not a problem: Ok() stays true for small markers.
        if (b.Width() < kGameMinimumLabelSize) ++report.smallMarkers;
        const Point probes[5] = {{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2}, {b.minX, b.minY}, {b.maxX, b.minY},
                                 {b.minX, b.maxY}, {b.maxX, b.maxY}};
        for (const Point& p : probes) {
          // Corners may sit on the outline itself; allow a hair of rounding.
          if (!Contains(slot.region, p) && DistanceToEdges(slot.region, p) > 0.02) {
            report.problems.push_back(slot.where + ": marker reaches outside its shape");
            // One problem per marker is enough, even if several probes fall outside.
            break;
          }
        }
        continue;
      }
      first = false;
      // A new shape ends the wait of the one before, so this must run before the slot is
      // overwritten.
      if (!slot.where.empty()) Close(slot);
      slot = Pending{};
      if (TakesNumber(s)) {
        ++report.numberedShapes;
        slot.region = ToRegion(s, node.transform);
        slot.where = path;
        // Gradients share one key, so together they add at most one colour.
        colors.insert(s.fill.IsGradient() ? 0xFFFFFFFFu : s.fill.color.ToRGBA32());
      }
    }
    for (size_t i = 0; i < node.children.size(); ++i)
      if (node.children[i]) Visit(*node.children[i], path + "/" + std::to_string(i), slot);
  }
};

// Shapes (strokes with their half width) that reach past the view box: the game would
// draw them beside the picture. Control points bound each segment, so this errs toward
// reporting; a hundredth of a unit is allowed for the written rounding.
int CountPastFrame(const vec::SceneNode& node, const engine::Matrix2D& parent, const engine::Rect& box) {
  // Transforms multiply down the tree, parent first, so nested points are compared in the view
  // box's own space.
  engine::Matrix2D m = parent * node.transform;
  int count = 0;
  for (const vec::Shape& s : node.shapes) {
    if (IsMarker(s)) continue;
    // With a box from 0 to 512 and a half width of 0.5, a point at x = 511.6 reaches 512.1, beyond
    // the allowed 512.01, and counts.
    double h = s.pathProps.stroke ? s.pathProps.stroke->halfThickness : 0.0;
    bool past = false;
    for (const vec::BezierContour& contour : s.contours)
      for (const vec::BezierSegment& seg : contour.segments)
        for (engine::Vector2 q : {seg.p0, seg.p1, seg.p2, seg.p3}) {
          engine::Vector2 p = m.MultiplyPoint(q);
          past = past || p.x - h < box.x - 0.01 || p.y - h < box.y - 0.01 || p.x + h > box.x + box.width + 0.01 ||
                 p.y + h > box.y + box.height + 0.01;
        }
    count += past ? 1 : 0;
  }
  for (const auto& child : node.children)
    if (child) count += CountPastFrame(*child, m, box);
  return count;
}

// Cuts the raw attribute at three spaces and the closing quote. "0 0 512 512" passes;
// "0,0,512,512" fails because no token may hold anything after its number.
bool ViewBoxReadable(std::string_view text) {
  size_t at = text.find("viewBox=\"");
  if (at == std::string_view::npos) return false;
  size_t pos = at + 9;
  for (int token = 0; token < 4; ++token) {
    char end = token < 3 ? ' ' : '"';
    size_t stop = text.find(end, pos);
    if (stop == std::string_view::npos || stop == pos) return false;
    // strtod needs a terminated string, which a piece of a string_view is not.
    std::string number(text.substr(pos, stop - pos));
    char* tail = nullptr;
    std::strtod(number.c_str(), &tail);
    if (!tail || *tail != '\0') return false;
    pos = stop + 1;
  }
  return true;
}

void CheckPicture(std::string_view text, CheckReport& report) {
  size_t line = 0, start = 0;
  // Steps past two line breaks, leaving `start` at the third line, or at npos when there are
  // fewer.
  while (line < 2 && start != std::string_view::npos) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
    ++line;
  }
  if (start == std::string_view::npos) {
    report.problems.push_back("special artwork without a third line");
    return;
  }
  // On a last line without a break the count is huge, and substr cuts it to the end of the text.
  std::string_view third = text.substr(start, text.find('\n', start) - start);
  size_t comma = third.find(',');
  if (comma == std::string_view::npos) {
    report.problems.push_back("the third line holds no data address");
    return;
  }
  std::string_view data = third.substr(comma + 1);
  // The data runs from the first comma to the next quote, or to the line's end if there is none.
  data = data.substr(0, data.find('"'));
  auto bytes = engine::Base64::Decode(data);
  int w = 0, h = 0;
  if (!bytes || !engine::ImageCodec::ReadSize(*bytes, w, h)) {
    report.problems.push_back("the picture on the third line is not Base64 PNG or JPEG");
    return;
  }
  if (w != 512 || h != 512) report.problems.push_back("the embedded picture is not 512 x 512");
}

}  // namespace

CheckReport ArtworkChecker::Check(std::string_view svgText, bool special) {
  CheckReport report;
  vec::ParseResult parsed = vec::SvgParser::Parse(svgText);
  if (!parsed.scene || !parsed.scene->scene.root) {
    report.problems.push_back("does not parse: " + parsed.error);
    return report;
  }
  for (const std::string& w : parsed.warnings) report.problems.push_back("parser warning: " + w);
  if (!ViewBoxReadable(svgText)) report.problems.push_back("viewBox is not four numbers with single spaces");
  const vec::SceneNode& root = *parsed.scene->scene.root;
  // The line art must be the last root child, so its index plus one is the expected count: 2 for
  // an ordinary file, 3 for a special one. The indexing below relies on this check.
  size_t colorLayer = special ? 1 : 0, lineLayer = special ? 2 : 1;
  if (root.children.size() != lineLayer + 1) {
    report.problems.push_back("root has " + std::to_string(root.children.size()) + " children, expected " +
                              std::to_string(lineLayer + 1));
    return report;
  }
  if (special) CheckPicture(svgText, report);
  Walk walk{report, {}, true, {}};
  const vec::SceneNode& colors = *root.children[colorLayer];
  Pending layerSlot;
  // Shapes of the layer node itself come first; then each direct child is a unit the
  // game may move, so a marker must follow its shape inside the same child.
  {
    Pending& slot = layerSlot;
    // A copy without children keeps Visit from descending with the layer's slot, which would let a
    // marker in one child pair with a shape outside it.
    vec::SceneNode shapesOnly;
    for (const vec::Shape& s : colors.shapes) shapesOnly.shapes.push_back(s);
    walk.Visit(shapesOnly, "colors", slot);
    if (!slot.where.empty()) walk.Close(slot);
  }
  for (size_t i = 0; i < colors.children.size(); ++i) {
    if (!colors.children[i]) continue;
    Pending slot;
    walk.Visit(*colors.children[i], "colors/" + std::to_string(i), slot);
    // The last shape of a unit has no successor to close it, so its missing marker would go
    // unreported without this.
    if (!slot.where.empty()) walk.Close(slot);
  }
  report.colors = static_cast<int>(walk.colors.size());
  const vec::SceneNode& lines = *root.children[lineLayer];
  if (lines.children.empty()) report.problems.push_back("the line-art layer has no child nodes");
  const engine::Matrix2D none = engine::Matrix2D::Identity();
  report.pastFrame = CountPastFrame(colors, none, parsed.scene->viewBox) + CountPastFrame(lines, none, parsed.scene->viewBox);
  if (report.pastFrame > 0)
    report.problems.push_back(std::to_string(report.pastFrame) + " shapes reach past the view box");
  return report;
}

}  // namespace artwork
