// clip-path: what a clipPath lets through, checked by where the tessellated scene paints,
// and what clipping leaves of the scene model (contours, strokes, untouched curves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellator.h"
#include "tests/engine/vector/geometry_checks.h"

namespace {

using engine::Vector2;
using namespace engine::vector;

// Wraps a fragment of markup in a root element whose viewBox is 100 by 100, so the test points
// below use the same numbers as the coordinates in the markup.
std::string Svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"0 0 100 100\">" +
         body + "</svg>";
}

// Sets just the cord deviation and leaves the other options at their defaults. Curves must be
// followed closely because some points sit near an arc: for a circle of radius 20 at (50, 50) the
// edge is at y = 70, and the cases probe y = 68 and y = 72.
std::vector<Geometry> Draw(const SceneInfo& info) {
  TessellationOptions options;
  options.maxCordDeviation = 0.05f;
  return Tessellator::TessellateScene(info.scene, options);
}

// Walks depth first and appends a node's own shapes before those of its children. The pointers
// refer into the scene, so the ParseResult that owns it must outlive the list.
void CollectShapes(const SceneNode& node, std::vector<const Shape*>& out) {
  for (const Shape& s : node.shapes) out.push_back(&s);
  for (const auto& c : node.children) CollectShapes(*c, out);
}

// Coverage at a point nudged off the diagonals that triangulated rectangles have.
int Cover(const std::vector<Geometry>& geometry, Vector2 p) {
  // CoverCount ignores points lying exactly on a triangle edge, so (50, 50) in a 100 by 100 square
  // could be missed by both triangles along the diagonal. The nudge tests (50.137, 50.291)
  // instead; a test point therefore needs more than that distance to the next real edge.
  return vector_test::CoverCount(geometry, p + Vector2{0.137f, 0.291f});
}

// One drawing and the points that decide whether it was clipped correctly. The body goes inside
// the root element made by Svg, so it holds elements and no svg tag of its own.
struct ClipCase {
  const char* name;
  const char* body;
  std::vector<Vector2> painted;  // points the picture covers
  std::vector<Vector2> clear;    // points it leaves empty
};
// Prints the case by name in test output (instead of its bytes).
void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }


// Holds no state; it exists to give the parameterized test its suite name.
class ClipPathCoverage : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipPathCoverage, PaintsOnlyInsideTheClip) {
  const ClipCase& c = GetParam();
  ParseResult r = SvgParser::Parse(Svg(c.body));
  // Must stop the test here, since the scene is dereferenced on the next line.
  ASSERT_TRUE(r.scene) << r.error;
  std::vector<Geometry> geometry = Draw(*r.scene);
  // Asks for more than zero instead of exactly one, because the question is whether the point is
  // painted, not by how many triangles.
  for (Vector2 p : c.painted) EXPECT_GT(Cover(geometry, p), 0) << "(" << p.x << ", " << p.y << ")";
  for (Vector2 p : c.clear) EXPECT_EQ(Cover(geometry, p), 0) << "(" << p.x << ", " << p.y << ")";
}

// Points keep at least one unit from the expected edges, which leaves room for the nudge in Cover.
// Some worked cases: with objectBoundingBox units the shape spans x 20 to 80, so a clip width of
// 0.5 ends at x = 50, between the points 48 and 52. With both transforms the 10 by 10 rect is
// scaled to 20 by 20 and then moved by 10, covering x 10 to 30 and y 0 to 20. The mirrored rect
// lands on x 30 to 100, and the clip leaves 30 to 50.
const ClipCase kClipCases[] = {
    {"UserSpaceCircleOnShape",
     R"svg(<clipPath id="c"><circle cx="50" cy="50" r="20"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{50, 50}, {50, 68}, {32, 50}},
     {{10, 10}, {50, 72}, {66, 66}}},
    {"ObjectBoundingBoxUnits",
     R"svg(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>
           <rect x="20" y="20" width="60" height="60" style="clip-path:url(#c)"/>)svg",
     {{25, 50}, {48, 75}},
     {{52, 50}, {75, 50}, {10, 50}}},
    {"GroupTransformIsTheClipSpace",
     R"svg(<clipPath id="c"><rect width="25" height="100"/></clipPath>
           <g transform="translate(50 0)" clip-path="url(#c)"><rect width="50" height="50"/></g>)svg",
     {{55, 10}, {74, 40}},
     {{45, 10}, {80, 10}}},
    {"ClipPathAndChildTransforms",
     R"svg(<clipPath id="c" transform="translate(10 0)"><rect width="10" height="10" transform="scale(2)"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{12, 2}, {29, 19}},
     {{8, 5}, {31, 5}, {15, 21}}},
    {"EvenOddClipRule",
     R"svg(<clipPath id="c"><path clip-rule="evenodd" d="M10 10H90V90H10Z M30 30H70V70H30Z"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{20, 20}, {80, 50}},
     {{50, 50}, {5, 5}}},
    {"NonZeroClipRuleKeepsTheInside",
     R"svg(<clipPath id="c"><path d="M10 10H90V90H10Z M30 30H70V70H30Z"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{20, 20}, {50, 50}},
     {{5, 5}}},
    {"ChildrenAreUnited",
     R"svg(<clipPath id="c"><rect width="20" height="20"/><rect x="60" y="60" width="20" height="20"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{10, 10}, {70, 70}},
     {{40, 40}, {10, 70}}},
    {"NestedClipsIntersect",
     R"svg(<clipPath id="outer"><rect width="60" height="100"/></clipPath>
           <clipPath id="inner"><rect x="40" width="60" height="100"/></clipPath>
           <g clip-path="url(#outer)"><g clip-path="url(#inner)"><rect width="100" height="100"/></g></g>)svg",
     {{50, 50}},
     {{30, 50}, {70, 50}}},
    {"ClipPathWithItsOwnClipPath",
     R"svg(<clipPath id="half"><rect width="50" height="100"/></clipPath>
           <clipPath id="c" clip-path="url(#half)"><circle cx="50" cy="50" r="30"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{40, 50}},
     {{60, 50}, {10, 10}}},
    {"ClipChildWithItsOwnClipPath",
     R"svg(<clipPath id="top"><rect width="100" height="50"/></clipPath>
           <clipPath id="c"><rect width="50" height="100" clip-path="url(#top)"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{25, 25}},
     {{25, 75}, {75, 25}}},
    {"UseInsideClipPath",
     R"svg(<defs><rect id="r" width="30" height="30"/></defs>
           <clipPath id="c"><use href="#r" x="50" y="50"/></clipPath>
           <rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {{60, 60}},
     {{40, 40}, {85, 85}}},
    {"MirroredSubtree",
     R"svg(<clipPath id="c"><rect width="50" height="100"/></clipPath>
           <g clip-path="url(#c)"><g transform="translate(100 0) scale(-1 1)"><rect width="70" height="100"/></g></g>)svg",
     {{40, 50}},
     {{20, 50}, {60, 50}}},
    {"EmptyClipPathHidesEverything",
     R"svg(<clipPath id="c"/><rect width="100" height="100" clip-path="url(#c)"/>)svg",
     {},
     {{50, 50}}},
    {"MissingReferenceDrawsUnclipped",
     R"svg(<rect width="100" height="100" clip-path="url(#nothing)"/>)svg",
     {{50, 50}},
     {}},
    {"StrokeIsCutWithTheShape",
     R"svg(<clipPath id="c"><rect width="50" height="100"/></clipPath>
           <line x1="10" y1="50" x2="90" y2="50" stroke="black" stroke-width="10" clip-path="url(#c)"/>)svg",
     {{30, 53}, {48, 47}},
     {{52, 50}, {70, 50}, {30, 57}}},
};

// The case name becomes part of the test name, so it must be unique in the table and use letters
// and digits without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ClipPathCoverage, testing::ValuesIn(kClipCases),
                         [](const testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

// Clips an even-odd frame, a square of 80 with a hole from 20 to 60, by a circle centred on the
// origin. Only a quarter of the circle overlaps the frame, so the result has a curved edge,
// straight edges and part of the hole.
TEST(ClipPathModel, CutShapesKeepTheContourGuarantees) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<clipPath id="c"><circle cx="0" cy="0" r="40"/></clipPath>
      <path d="M0 0H80V80H0Z M20 20V60H60V20Z" fill-rule="evenodd" clip-path="url(#c)"/>)svg"));
  ASSERT_TRUE(r.scene);
  std::vector<const Shape*> shapes;
  // Searches the whole tree, so the check does not depend on how deep the parser puts the path.
  CollectShapes(*r.scene->scene.root, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->fillRule, FillRule::NonZero);  // the cut outline is explicit
  ASSERT_FALSE(shapes[0]->contours.empty());
  for (const BezierContour& c : shapes[0]->contours) {
    ASSERT_TRUE(c.closed);
    ASSERT_GE(c.segments.size(), 3u);
    // Compares end points exactly, without a tolerance: a segment starts at the very point where
    // its predecessor ended, and the next check closes the loop the same way.
    for (size_t i = 1; i < c.segments.size(); ++i) EXPECT_EQ(c.segments[i].p0, c.segments[i - 1].p3);
    EXPECT_EQ(c.segments.back().p3, c.segments.front().p0);
  }
  std::vector<Geometry> geometry = Draw(*r.scene);
  EXPECT_GT(Cover(geometry, {10, 10}), 0);   // frame, inside the circle
  EXPECT_EQ(Cover(geometry, {30, 30}), 0);   // the hole stays a hole
  EXPECT_EQ(Cover(geometry, {70, 70}), 0);   // frame, outside the circle
  // The circle's edge is followed closely (flattened finely, not in coarse steps).
  ParseResult disc = SvgParser::Parse(Svg(R"svg(<clipPath id="c"><circle cx="0" cy="0" r="40"/></clipPath>
      <rect width="80" height="80" clip-path="url(#c)"/>)svg"));
  ASSERT_TRUE(disc.scene);
  // A quarter disc of radius 40 has an area of about 1256.6. Chords lie inside the arc and lose
  // area: eight equal chords over the quarter would give about 1248.6 and fail the tolerance of 1.
  // Overlapping triangles would fail too, by adding area.
  double area = 0;
  for (const Geometry& g : Draw(*disc.scene)) area += vector_test::TriangleArea(g);
  EXPECT_NEAR(area, 3.14159265 * 40 * 40 / 4, 1.0);
}

// The first circle with its stroke reaches from 9 to 31 and lies wholly inside the 50 by 50 clip,
// while the second starts at 70 and lies wholly outside. Neither needs cutting, so one must come
// through unchanged and the other must lose its shape.
TEST(ClipPathModel, WholeShapesKeepTheirCurvesAndHiddenShapesGo) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<clipPath id="c"><rect width="50" height="50"/></clipPath>
      <g clip-path="url(#c)"><circle cx="20" cy="20" r="10" stroke="red" stroke-width="2"/>
      <circle cx="80" cy="80" r="10"/></g>)svg"));
  ASSERT_TRUE(r.scene);
  // The group is the first child although the clipPath precedes it in the markup, so a clipPath
  // must not add a node of its own here.
  const SceneNode& group = *r.scene->scene.root->children.at(0);
  ASSERT_EQ(group.children.size(), 2u);  // node indices stay stable
  ASSERT_EQ(group.children[0]->shapes.size(), 1u);
  const Shape& inside = group.children[0]->shapes[0];
  EXPECT_EQ(inside.contours.at(0).segments.size(), 4u);  // the four arcs of the circle, untouched
  // An uncut stroke stays a stroke property, unlike a cut one, which turns into a separate filled
  // shape.
  EXPECT_TRUE(inside.pathProps.stroke.has_value());
  EXPECT_TRUE(group.children[1]->shapes.empty());
}

// The clip at x = 50 runs through both fill and stroke. The fill keeps x 20 to 50, and the stroke,
// 4 wide and centred on the outline, is kept from x = 18 up to the clip edge. The pieces become
// two shapes, fill first and stroke second, so that the stroke paints on top.
TEST(ClipPathModel, CutStrokeBecomesItsOwnFilledShape) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<clipPath id="c"><rect width="50" height="100"/></clipPath>
      <rect x="20" y="20" width="60" height="60" fill="blue" stroke="red" stroke-width="4" clip-path="url(#c)"/>)svg"));
  ASSERT_TRUE(r.scene);
  const SceneNode& node = *r.scene->scene.root->children.at(0);
  ASSERT_EQ(node.shapes.size(), 2u);
  // The cut fill must not carry the stroke any more: its outline now includes the clip edge, and
  // stroking it would draw a line there.
  EXPECT_FALSE(node.shapes[0].pathProps.stroke.has_value());
  EXPECT_EQ(node.shapes[0].fill.color.b, 1.0f);
  EXPECT_EQ(node.shapes[1].fill.kind, FillKind::Solid);
  EXPECT_EQ(node.shapes[1].fill.color.r, 1.0f);
  EXPECT_FALSE(node.shapes[1].pathProps.stroke.has_value());
  std::vector<Geometry> geometry = Draw(*r.scene);
  // The stroke's left edge is kept, its cut right part is not drawn along the clip edge.
  EXPECT_GT(Cover(geometry, {19, 50}), 0);
  // A stroke drawn along the clip edge would span x 48 to 52 and cover this point.
  EXPECT_EQ(Cover(geometry, {51, 50}), 0);
  EXPECT_EQ(Cover(geometry, {50, 17}), 0);
}

// Covers a loop through two clip paths, a to b and back to a, and a clip path whose own child
// refers to it. Parsing must end, still yield a scene and report a warning.
TEST(ClipPathModel, LoopingReferencesAreCutWithAWarning) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<clipPath id="a" clip-path="url(#b)"><rect width="50" height="50"/></clipPath>
      <clipPath id="b" clip-path="url(#a)"><rect width="80" height="80"/></clipPath>
      <clipPath id="self"><rect width="10" height="10" clip-path="url(#self)"/></clipPath>
      <rect width="100" height="100" clip-path="url(#a)"/><rect width="100" height="100" clip-path="url(#self)"/>)svg"));
  ASSERT_TRUE(r.scene);
  EXPECT_FALSE(r.warnings.empty());
  std::vector<Geometry> geometry = Draw(*r.scene);
  // The point (5, 5) lies inside all three clip rectangles, so it stays painted wherever the loop
  // is cut.
  EXPECT_GT(Cover(geometry, {5, 5}), 0);
}

}  // namespace
