// Features the resvg comparison cases exercise, checked on the scene model itself:
// internal entities (and their bounds), attribute selectors, comments in style
// attributes, stop colours through the cascade, em and ex, negative stroke widths,
// viewports (preserveAspectRatio, nested clipping), focal circles, singular gradient
// transforms and gradient strokes.
#include <gtest/gtest.h>

#include <string>

#include "engine/vector/svg_parser.h"
#include "tests/engine/vector/svg_scene_checks.h"
#include "engine/vector/tessellator.h"

namespace {

using engine::Color;
using engine::Matrix2D;
using engine::Vector2;
using namespace engine::vector;
using svg_scene_checks::FirstLeaf;
using svg_scene_checks::FirstShape;
using svg_scene_checks::ExpectColor;

// The viewBox fixes user space at 100 by 100 units, so the coordinates in the tests can be read
// directly as user units. The xlink prefix is declared here, so a body may use xlink:href without
// declaring it again.
const char* kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 100 100\">";

// Wraps the markup in one root svg. Tests that need a DOCTYPE put it in front of the result,
// because the declaration has to come before the root element.
std::string Svg(const std::string& body) { return std::string(kOpen) + body + "</svg>"; }

// Measures the box round a shape's outline from segment end points only. That is exact for
// straight edges; a curve that bulges past its ends would be measured too small. A shape without
// contours leaves lo at 1e9 and hi at -1e9, so a width taken from it is hugely negative and fails
// the callers' checks instead of passing by chance.
void Bounds(const Shape& shape, Vector2& lo, Vector2& hi) {
  lo = {1e9f, 1e9f};
  hi = {-1e9f, -1e9f};
  for (const auto& c : shape.contours)
    for (const auto& s : c.segments)
      for (Vector2 p : {s.p0, s.p3}) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
}

// The entity r holds a whole element whose fill is another reference. Expanding r must therefore
// yield markup that is parsed as an element, and the &c; inside it must be expanded in turn, or
// the rect would not come out green.
TEST(SvgEntities, InternalEntitiesExpandIntoAttributesAndMarkup) {
  std::string text = "<?xml version=\"1.0\"?><!DOCTYPE svg [ <!ENTITY c \"#00ff00\"> "
                     "<!ENTITY r \"<rect width='10' height='10' fill='&c;'/>\"> ]>" +
                     Svg("&r;");
  ExpectColor(FirstShape(text).fill.color, {0, 1, 0, 1}, "an entity inside an entity");
}

TEST(SvgEntities, ExpansionIsBoundedAndExternalEntitiesAreNeverRead) {
  // Ten levels of ten references: 10^10 bytes if followed.
  std::string bomb = "<!DOCTYPE svg [ <!ENTITY a0 \"xxxxxxxxxx\">";
  // Each entity is ten references to the one before it. A reference such as &a0; has four
  // characters, so a value is only 40 characters long and the input stays small while its
  // expansion grows tenfold per level.
  for (int i = 1; i <= 10; ++i) {
    std::string prev = "&a" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += prev;
    bomb += " <!ENTITY a" + std::to_string(i) + " \"" + value + "\">";
  }
  bomb += " ]>" + Svg("<desc>&a10;</desc><rect width='1' height='1'/>");
  ParseResult r = SvgParser::Parse(bomb);
  EXPECT_FALSE(r.scene);
  // Checking the message ties the failure to the entity limit. A document refused for some
  // unrelated syntax error would also have no scene.
  EXPECT_NE(r.error.find("entities"), std::string::npos) << r.error;

  // This pair would never end if followed, although it produces no text on the way, so a limit on
  // output size alone would not stop it.
  ParseResult loop = SvgParser::Parse("<!DOCTYPE svg [ <!ENTITY a \"&b;\"> <!ENTITY b \"&a;\"> ]>" + Svg("&a;"));
  EXPECT_FALSE(loop.scene) << "entities that refer to each other are cut at the depth limit";

  // The id carries the external reference and the fill the internal one, so a single parse shows
  // both treatments: the id is looked up below by its literal text, and the fill must be red.
  std::string external = "<!DOCTYPE svg [ <!ENTITY secret SYSTEM \"file:///etc/hostname\"> <!ENTITY ok \"red\"> ]>" +
                         Svg("<rect width='10' height='10' fill='&ok;' id='&secret;'/>");
  ParseResult e = SvgParser::Parse(external);
  ASSERT_TRUE(e.scene) << e.error;
  EXPECT_EQ(e.scene->nodeIDs.count("&secret;"), 1u) << "the external entity stays an unexpanded reference";
  ExpectColor(FirstShape(external).fill.color, {1, 0, 0, 1}, "the internal one next to it still expands");
}

// The less obvious operators: ~= wants a whole word from a space-separated list, so b is found in
// 'a b c' but not in 'abc'; |= wants the exact value or the value followed by a hyphen, so en
// matches 'en-GB' but not 'english'. The operators ^=, $= and *= test the start, the end and any
// part of the value.
TEST(SvgStyleSheets, AttributeSelectorsMatchAsCssSays) {
  struct Case {
    const char* selector;
    const char* attributes;
    bool matches;
  } cases[] = {
      {"[data-x]", "data-x=''", true},           {"[data-x]", "data-y='1'", false},
      {"rect[fill='red']", "fill='red'", true},  {"rect[fill=\"red\"]", "fill='blue'", false},
      {"[class~=b]", "class='a b c'", true},     {"[class~=b]", "class='abc'", false},
      {"[lang|=en]", "lang='en-GB'", true},      {"[lang|=en]", "lang='english'", false},
      {"[id^=fo]", "id='foo'", true},            {"[id$=oo]", "id='foo'", true},
      {"[id*=o]", "id='foo'", true},             {"[id*=z]", "id='foo'", false},
  };
  for (const Case& c : cases) {
    std::string text = Svg(std::string("<style>") + c.selector + " { fill: #00ff00 }</style><rect width='10' height='10' " +
                           c.attributes + " fill='red'/>");
    // The colour shows whether the selector matched: a sheet rule beats a presentation attribute,
    // so a match turns the rect green, and without one the fill attribute keeps it red.
    Color want = c.matches ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    if (!c.matches && std::string(c.attributes).find("fill='blue'") != std::string::npos) want = {1, 0, 0, 1};
    ExpectColor(FirstShape(text).fill.color, want, std::string(c.selector) + " on " + c.attributes);
  }
}

// The second comment holds a complete declaration with its own semicolon. If comments were still
// there when the text is split into declarations, that later fill could replace the blue one.
TEST(SvgStyleSheets, CommentsInStyleAttributesAreDropped) {
  Shape s = FirstShape(Svg("<rect width='10' height='10' style='/* a */ fill: /* b */ #00f; /* fill: red; */ "
                           "stroke: #0f0; stroke-width: /*w*/ 4'/>"));
  ExpectColor(s.fill.color, {0, 0, 1, 1}, "fill");
  ASSERT_TRUE(s.pathProps.stroke);
  // The stroke stores half its width, so a stroke-width of 4 is read back as 2.
  EXPECT_FLOAT_EQ(s.pathProps.stroke->halfThickness, 2.0f);
}

TEST(SvgGradients, StopColorsComeThroughTheGradientsCascade) {
  // Three candidates for color are in play: green on the gradient, blue on the second stop and red
  // on the rect that uses the gradient. The red must not show up in either stop.
  Shape current = FirstShape(Svg(
      "<linearGradient id='g' color='#00ff00'><stop offset='0' stop-color='currentColor'/>"
      "<stop offset='1' style='color:#0000ff; stop-color: currentColor'/></linearGradient>"
      "<rect width='10' height='10' fill='url(#g)' color='red'/>"));
  ASSERT_EQ(current.fill.stops.size(), 2u);
  ExpectColor(current.fill.stops[0].color, {0, 1, 0, 1}, "currentColor is the gradient's color, not the shape's");
  ExpectColor(current.fill.stops[1].color, {0, 0, 1, 1}, "the stop's own color");
  // Both stops sit under the same green, half-opaque parent. Only the first asks for inheritance,
  // so the second must fall back to the initial values, opaque black.
  Shape inherited = FirstShape(Svg("<linearGradient id='g' stop-color='#00ff00' stop-opacity='0.5'>"
                                   "<stop offset='0' stop-color='inherit' stop-opacity='inherit'/><stop offset='1'/>"
                                   "</linearGradient><rect width='10' height='10' fill='url(#g)'/>"));
  ASSERT_EQ(inherited.fill.stops.size(), 2u);
  ExpectColor(inherited.fill.stops[0].color, {0, 1, 0, 0.5f}, "inherit takes the gradient's values");
  ExpectColor(inherited.fill.stops[1].color, {0, 0, 0, 1}, "stop-color is not inherited otherwise");
}

// An em is the element's font size and an ex counts as half of it, so 2ex at size 20 is 20 units.
// A font-size given in em or percent refers to the parent's size: 50% of 20 makes 1em equal 10,
// and 2em inside a group of size 10 makes it 20.
TEST(SvgLengths, EmAndExFollowTheFontSize) {
  struct Case {
    const char* body;
    float width;
  } cases[] = {
      {"<rect width='2em' height='1'/>", 24},                                  // the default 12
      {"<g font-size='20'><rect width='2em' height='1'/></g>", 40},
      {"<g font-size='20'><rect width='2ex' height='1'/></g>", 20},
      {"<g font-size='20'><rect style='font-size: 50%' width='1em' height='1'/></g>", 10},
      {"<g font-size='10'><g font-size='2em'><rect width='1em' height='1'/></g></g>", 20},
  };
  for (const Case& c : cases) {
    Vector2 lo, hi;
    Bounds(FirstShape(Svg(c.body)), lo, hi);
    EXPECT_NEAR(hi.x - lo.x, c.width, 1e-3) << c.body;
  }
}

// The group's width of 10 matters here: if the negative value were merely dropped, the rect would
// inherit 10 and be stroked.
TEST(SvgStrokes, ANegativeWidthDrawsNoStroke) {
  Shape s = FirstShape(Svg("<g stroke-width='10'><rect width='10' height='10' stroke='red' stroke-width='-2'/></g>"));
  EXPECT_FALSE(s.pathProps.stroke);
}

// With meet the smaller of 100/200 and 100/100 is the scale, 0.5. The box is then 50 high, which
// leaves 50 units: the middle alignment shifts it by 25 and YMax by 50. With slice the larger
// scale, 1, applies and the 200-wide box overhangs by 100, so xMid shifts it by -50 and xMax by
// -100. With none each axis takes its own scale. An empty value acts as xMidYMid meet.
TEST(SvgViewports, RootPreserveAspectRatioPlacesTheViewBox) {
  struct Case {
    const char* par;
    Matrix2D expected;  // viewBox 0 0 200 100 into a 100 x 100 viewport
  } cases[] = {
      {"", {0.5f, 0, 0, 0.5f, 0, 25}},
      {"xMinYMin meet", {0.5f, 0, 0, 0.5f, 0, 0}},
      {"xMaxYMax", {0.5f, 0, 0, 0.5f, 0, 50}},
      {"xMidYMid slice", {1, 0, 0, 1, -50, 0}},
      {"xMaxYMin slice", {1, 0, 0, 1, -100, 0}},
      {"none", {0.5f, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string text = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 200 100' "
                                   "preserveAspectRatio='") + c.par + "'/>";
    ParseResult r = SvgParser::Parse(text);
    // An ASSERT leaves the test at once, which is needed because the scene is dereferenced on the
    // next line.
    ASSERT_TRUE(r.scene) << r.error;
    const Matrix2D& m = r.scene->viewBoxTransform;
    EXPECT_NEAR(m.m00, c.expected.m00, 1e-5) << c.par;
    EXPECT_NEAR(m.m11, c.expected.m11, 1e-5) << c.par;
    EXPECT_NEAR(m.m02, c.expected.m02, 1e-4) << c.par;
    EXPECT_NEAR(m.m12, c.expected.m12, 1e-4) << c.par;
  }
}

// The bounds are read from the shape's own contours, so the clip has to cut the geometry itself.
// The rect spans -50 to 150 and must come back as 0 to 20; the nested svg's x of 10 does not
// appear in these numbers.
TEST(SvgViewports, NestedViewportsClipAndResolvePercentages) {
  Vector2 lo, hi;
  Bounds(FirstShape(Svg("<svg x='10' y='10' width='20' height='20'><rect x='-50' y='-50' width='200' height='200'/></svg>")),
         lo, hi);
  EXPECT_NEAR(lo.x, 0, 1e-3);
  EXPECT_NEAR(hi.x, 20, 1e-3) << "cut to the viewport (in the nested svg's own units)";
  Bounds(FirstShape(Svg("<svg width='20' height='20' overflow='visible'><rect x='-50' width='200' height='1'/></svg>")), lo,
         hi);
  EXPECT_NEAR(hi.x - lo.x, 200, 1e-3) << "overflow: visible does not clip";
  // Half of the nested 50 by 40 viewport is 25 by 20. Measured against the outer 100 by 100
  // viewBox, both sides would be 50.
  Bounds(FirstShape(Svg("<svg width='50' height='40'><rect width='50%' height='50%'/></svg>")), lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 25, 1e-3) << "percentages of the nested viewport";
  EXPECT_NEAR(hi.y - lo.y, 20, 1e-3);
}

// With the focus on the centre, t is (distance - 10) / (40 - 10): at x = 60 the distance is 10 and
// t is 0, at 70 it is 20 and t is 1/3, at 90 it is 40 and t is 1.
TEST(SvgGradients, FocalCirclesAndConesFollowSvg2) {
  Shape s = FirstShape(Svg("<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='40' fx='50' "
                           "fy='50' fr='10'><stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>"
                           "</radialGradient><rect width='100' height='100' fill='url(#g)'/>"));
  ASSERT_EQ(s.fill.kind, FillKind::RadialGradient);
  EXPECT_FLOAT_EQ(s.fill.focalRadius, 10);
  EXPECT_NEAR(s.fill.GradientParameter({60, 50}), 0, 1e-4) << "the focal circle is t = 0";
  EXPECT_NEAR(s.fill.GradientParameter({70, 50}), 1.0f / 3, 1e-4);
  EXPECT_NEAR(s.fill.GradientParameter({90, 50}), 1, 1e-4);
  // A focus outside the end circle: a cone; beside it nothing is painted.
  Fill cone = s.fill;
  // The focus now lies 70 units from the centre of a circle of radius 40, so the circles between
  // them sweep a cone about 35 degrees to each side of the axis. The point (60, 50) is on the axis
  // and painted; (120, 0) is at right angles to it and gets zero alpha.
  cone.focalRadius = 0;
  cone.focus = {120, 50};
  EXPECT_GT(cone.ColorAt({60, 50}).a, 0.5f);
  EXPECT_EQ(cone.ColorAt({120, 0}).a, 0.0f);
}

// The matrix maps every y to 0 and so has no inverse. With the transform left out, the default
// left-to-right gradient gives 5/10 at the middle of the rect.
TEST(SvgGradients, ASingularGradientTransformIsIgnored) {
  Shape s = FirstShape(Svg("<linearGradient id='g' gradientTransform='matrix(1 0 0 0 0 0)'><stop offset='0'/>"
                           "<stop offset='1' stop-color='#fff'/></linearGradient><rect width='10' height='10' fill='url(#g)'/>"));
  ASSERT_EQ(s.fill.kind, FillKind::LinearGradient);
  EXPECT_NEAR(s.fill.GradientParameter({5, 5}), 0.5f, 1e-4);
}

// The rect has no fill, so the one geometry expected from each run is the stroke. The same shape
// is cut twice: the first run leaves gradientStrokes at its default and yields no uvs, the second
// turns it on and yields one uv per vertex along with the gradient as its fill.
TEST(SvgStrokes, GradientStrokesKeepTheirGradientForWhoeverAsks) {
  Shape s = FirstShape(Svg("<linearGradient id='g'><stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/>"
                           "</linearGradient><rect x='10' y='10' width='80' height='80' fill='none' stroke='url(#g)' "
                           "stroke-width='4'/>"));
  ASSERT_TRUE(s.pathProps.stroke);
  EXPECT_EQ(s.pathProps.stroke->gradient.kind, FillKind::LinearGradient);
  ExpectColor(s.pathProps.stroke->color, {0.5f, 0, 0.5f, 1}, "the mean colour for one-colour strokes");
  TessellationOptions options;
  options.maxCordDeviation = 0.1f;
  std::vector<Geometry> solid, gradient;
  Tessellator::TessellateShape(s, Matrix2D{}, options, solid);
  options.gradientStrokes = true;
  Tessellator::TessellateShape(s, Matrix2D{}, options, gradient);
  ASSERT_EQ(solid.size(), 1u);
  ASSERT_EQ(gradient.size(), 1u);
  EXPECT_TRUE(solid[0].uvs.empty());
  EXPECT_EQ(gradient[0].uvs.size(), gradient[0].vertices.size());
  EXPECT_EQ(gradient[0].fill.kind, FillKind::LinearGradient);
}

}  // namespace
