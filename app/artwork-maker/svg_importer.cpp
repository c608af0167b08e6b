/*
 * Turns SVG text into flat shapes, gradients and strokes in canvas coordinates, then into an
 * artwork document. Import parses the text, computes the transform that fits the view box into the
 * canvas and lets Walker go down the scene tree, appending to one ImportResult. Shapes name their
 * gradients by index into that result's list, so the two lists belong together. Convert hands both
 * to ArtworkBuilder and adds the strokes afterwards.
 */
#include "app/artwork-maker/svg_importer.h"

#include <algorithm>
#include <cmath>

#include "engine/vector/svg_parser.h"

namespace artwork {

namespace {

using engine::Matrix2D;
using engine::Vector2;
namespace vec = engine::vector;

// Holds references only, so the options and the result must outlive the walk.
struct Walker {
  const ImportOptions& options;
  ImportResult& result;

  Point Apply(const Matrix2D& m, Vector2 p) const {
    Vector2 q = m.MultiplyPoint(p);
    return {q.x, q.y};
  }

  // Adaptive subdivision until the control points lie within the tolerance of the chord.
  void Flatten(const Matrix2D& m, const vec::BezierSegment& s, Ring& out, int depth) const {
    // Flatness is judged on the transformed points, so the tolerance holds in canvas units
    // whatever the drawing's own scale.
    Point p0 = Apply(m, s.p0), p1 = Apply(m, s.p1), p2 = Apply(m, s.p2), p3 = Apply(m, s.p3);
    double dx = p3.x - p0.x, dy = p3.y - p0.y;
    double length = std::hypot(dx, dy);
    auto offChord = [&](Point p) {
      // A curve ending where it starts has no chord direction to divide by; the distance from its
      // start is used instead.
      if (length < 1e-9) return std::hypot(p.x - p0.x, p.y - p0.y);
      // The cross product over the chord's length is the distance from its line: for a chord (0,0)
      // to (10,0) and point (5,3) it is 30 / 10 = 3.
      return std::fabs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / length;
    };
    // The depth limit caps one segment at 2^12 = 4096 chords.
    if (depth >= 12 || std::max(offChord(p1), offChord(p2)) <= options.flattenTolerance) {
      // Only the end is added; the start is already in the ring, from the piece before or from
      // FlattenContour.
      out.push_back(p3);
      return;
    }
    auto mid = [](Vector2 a, Vector2 b) { return (a + b) * 0.5f; };
    // Halves the curve by repeated midpoints (de Casteljau). The first half must be flattened
    // first to keep the points in order along the curve.
    Vector2 a = mid(s.p0, s.p1), b = mid(s.p1, s.p2), c = mid(s.p2, s.p3);
    Vector2 ab = mid(a, b), bc = mid(b, c), centre = mid(ab, bc);
    Flatten(m, {s.p0, a, ab, centre}, out, depth + 1);
    Flatten(m, {centre, bc, c, s.p3}, out, depth + 1);
  }

  Ring FlattenContour(const Matrix2D& m, const vec::BezierContour& contour) const {
    Ring ring;
    if (contour.segments.empty()) return ring;
    ring.push_back(Apply(m, contour.segments[0].p0));
    for (const vec::BezierSegment& s : contour.segments) Flatten(m, s, ring, 0);
    return ring;
  }

  // Appends the gradient and returns its index in result.gradients. The coordinates stay in the
  // gradient's own space; the stored transform carries them to the canvas.
  int AddGradient(const vec::Fill& fill, const Matrix2D& shapeToDocument) {
    Gradient g;
    g.radial = fill.kind == vec::FillKind::RadialGradient;
    g.x1 = fill.start.x, g.y1 = fill.start.y, g.x2 = fill.end.x, g.y2 = fill.end.y;
    g.cx = fill.center.x, g.cy = fill.center.y, g.r = fill.radius;
    for (const vec::GradientStop& s : fill.stops) g.stops.push_back({s.offset, s.color});
    Matrix2D total = shapeToDocument * fill.gradientTransform;
    // Column by column, the order of SVG's matrix(a b c d e f).
    const double values[6] = {total.m00, total.m10, total.m01, total.m11, total.m02, total.m12};
    std::copy(values, values + 6, g.transform);
    result.gradients.push_back(std::move(g));
    return static_cast<int>(result.gradients.size()) - 1;
  }

  void Visit(const vec::SceneNode& node, const Matrix2D& parent) {
    Matrix2D world = parent * node.transform;
    // One average factor for stroke widths: scaling by 2 and 8 gives sqrt(16) = 4. The absolute
    // value covers mirrored transforms, whose determinant is negative.
    double scale = std::sqrt(std::fabs(static_cast<double>(world.Determinant())));
    for (const vec::Shape& shape : node.shapes) {
      if (shape.fill.kind != vec::FillKind::None) {
        LayeredShape layered;
        layered.evenOdd = shape.fillRule == vec::FillRule::EvenOdd;
        const auto& outline = shape.pathProps.stroke;
        layered.outlined = outline && outline->color.a > 0.02f && outline->halfThickness > 0.0f;
        for (const vec::BezierContour& contour : shape.contours) {
          Ring ring = FlattenContour(world, contour);
          if (ring.size() >= 3) layered.region.rings.push_back(std::move(ring));
        }
        if (!layered.region.rings.empty()) {
          if (shape.fill.kind == vec::FillKind::Solid) {
            layered.fill.color = shape.fill.color;
          } else if (shape.fill.stops.empty()) {
            continue;
          } else {
            layered.fill.gradient = AddGradient(shape.fill, world);
          }
          result.shapes.push_back(std::move(layered));
        }
      }
      const auto& stroke = shape.pathProps.stroke;
      // Tested apart from the fill, so a shape with a stroke and no fill still gives lines.
      if (stroke && stroke->color.a > 0.02f && stroke->halfThickness > 0.0f) {
        for (const vec::BezierContour& contour : shape.contours) {
          ExtraLine line;
          line.points = FlattenContour(world, contour);
          line.closed = contour.closed;
          line.color = stroke->color;
          // The full width in canvas units: a half thickness of 1.5 at scale 4 gives 12.
          line.width = 2.0 * stroke->halfThickness * scale;
          if (line.points.size() >= 2) result.strokes.push_back(std::move(line));
        }
      }
    }
    // Children come after the node's own shapes, so the lists follow the order of the tree.
    for (const auto& child : node.children)
      if (child) Visit(*child, world);
  }
};

}  // namespace

// On failure ok stays false and error says why; the warnings are filled as soon as parsing has
// run.
ImportResult SvgImporter::Import(std::string_view svgText, const ImportOptions& options) {
  ImportResult result;
  result.canvas = options.canvas;
  vec::ParseResult parsed = vec::SvgParser::Parse(svgText);
  result.warnings = parsed.warnings;
  if (!parsed.scene || !parsed.scene->scene.root) {
    result.error = parsed.error.empty() ? "not an SVG document" : parsed.error;
    return result;
  }
  engine::Rect box = parsed.scene->viewBox;
  // Written as a negation so that NaN is refused as well.
  if (!(box.width > 0) || !(box.height > 0)) {
    result.error = "the drawing has no size (no viewBox, width or height)";
    return result;
  }
  // Fit the view box into the square canvas, centred, keeping proportions.
  double inner = options.canvas - 2.0 * options.margin;
  // The longer side decides. With canvas 512 and margin 8, a 200 x 100 box gets s = 496 / 200 =
  // 2.48, ox = 8 and oy = (512 - 248) / 2 = 132, so its frame is 8, 132 to 504, 380.
  double s = inner / std::max(box.width, box.height);
  double ox = (options.canvas - box.width * s) / 2.0 - box.x * s;
  double oy = (options.canvas - box.height * s) / 2.0 - box.y * s;
  Matrix2D fit{static_cast<float>(s), 0, 0, static_cast<float>(s), static_cast<float>(ox), static_cast<float>(oy)};
  result.frame = {box.x * s + ox, box.y * s + oy, (box.x + box.width) * s + ox, (box.y + box.height) * s + oy};
  Walker walker{options, result};
  walker.Visit(*parsed.scene->scene.root, fit);
  // A drawing made of strokes alone ends here as an error.
  if (result.shapes.empty()) {
    result.error = "the drawing has no filled shapes";
    return result;
  }
  result.ok = true;
  return result;
}

// Sets two planar thresholds and leaves the other options at their defaults.
BuildOptions SvgImporter::IllustrationOptions() {
  BuildOptions options;
  options.planar.minRegionArea = 4.0;
  options.planar.minRegionWidth = 0.6;
  return options;
}

ArtworkDocument SvgImporter::Convert(ImportResult imported, BuildOptions options, bool strokes, BuildReport* report) {
  // A frame already set in the options acts only as a switch for clipping; its value is replaced
  // by the drawing's own frame.
  if (options.frame) options.frame = imported.frame;
  ArtworkDocument document =
      ArtworkBuilder::Build(std::move(imported.shapes), std::move(imported.gradients), options, report);
  if (strokes) ArtworkBuilder::AddStrokes(document, std::move(imported.strokes), options);
  return document;
}

}  // namespace artwork
