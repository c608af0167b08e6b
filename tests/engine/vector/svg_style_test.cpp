// Style resolution: colour syntax, the cascade (attributes, sheets, style attribute,
// !important), inheritance, currentColor, opacity, strokes and gradients.
#include <gtest/gtest.h>

#include <string>

#include "engine/vector/svg_parser.h"
#include "tests/engine/vector/svg_scene_checks.h"

namespace {

using engine::Color;
using engine::Vector2;
using namespace engine::vector;
using svg_scene_checks::FirstShape;
using svg_scene_checks::ExpectColor;

// Wraps a body in a root svg with 100 by 100 user units. The tests resolve one shape from such a
// document through FirstShape and compare its final paint, after cascade, inheritance and opacity
// have been applied. FirstShape follows first children only, so the tests count on style, defs and
// gradient elements ahead of the shape leaving no node in the scene. The xlink prefix is not
// declared here; a body that uses it must declare it.
std::string Svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

// Some expected values: a short hex digit is doubled, so the alpha 8 is 0x88, 136/255 = 0.5333,
// while the long form 80 is 128/255 = 0.502. Channels out of range are clamped, so 300 gives 1 and
// -5 gives 0. For hsl at full saturation and 25% lightness the strongest channel is 2 x 0.25 =
// 0.5.
TEST(SvgColors, EverySyntaxParses) {
  struct Case {
    const char* text;
    Color color;
  } cases[] = {
      {"#f00", {1, 0, 0, 1}},
      {"#F0F8", {1, 0, 1, 0.5333f}},
      {"#00ff00", {0, 1, 0, 1}},
      {"#0000ff80", {0, 0, 1, 0.502f}},
      {"rgb(255, 128, 0)", {1, 0.502f, 0, 1}},
      {"rgb(100%,50%,0%)", {1, 0.5f, 0, 1}},
      {"rgba(255,0,0,0.25)", {1, 0, 0, 0.25f}},
      {"rgb(255 0 0 / 50%)", {1, 0, 0, 0.5f}},
      {"RGB(300, -5, 0)", {1, 0, 0, 1}},
      {"hsl(120, 100%, 50%)", {0, 1, 0, 1}},
      {"hsla(240deg 100% 25% / 0.5)", {0, 0, 0.5f, 0.5f}},
      {"ReD", {1, 0, 0, 1}},
      {"cornflowerblue", {100 / 255.0f, 149 / 255.0f, 237 / 255.0f, 1}},
      {"yellowgreen", {154 / 255.0f, 205 / 255.0f, 50 / 255.0f, 1}},
      {"transparent", {0, 0, 0, 0}},
      {"#12345", {0, 0, 0, 1}},       // invalid: the inherited black stays
      {"notacolor", {0, 0, 0, 1}},
  };
  // The colour goes in as a fill attribute, so text that does not parse counts as no fill at all
  // and the kind is still Solid, in the default black.
  for (const auto& c : cases) {
    Shape s = FirstShape(Svg(std::string("<rect width=\"1\" height=\"1\" fill=\"") + c.text + "\"/>"));
    ASSERT_EQ(s.fill.kind, FillKind::Solid) << c.text;
    ExpectColor(s.fill.color, c.color, c.text);
  }
}

TEST(SvgCascade, PrecedenceOfAttributesSheetsAndStyle) {
  // Each rule that may apply has its own blue value, so the resulting byte names the rule that
  // won. The print and hover rules must stay out: the first follows the plain rect rule with equal
  // weight and would give 255, the second outweighs it and would give 0.
  const char* sheet = R"svg(<style>
      rect { fill: #000001 } .c { fill: #000002 } #i { fill: #000003 } g rect.d { fill: #000004 }
      .imp { fill: #000005 !important } g > .child { fill: #000006 } g.outer .deep { fill: #000007 }
      @media print { rect { fill: #0000ff } } rect:hover { fill: #00ff00 } </style>)svg";
  struct Case {
    const char* element;
    // The child case needs its g as direct parent, while the deep case puts another g in between,
    // so a descendant selector has to look past the nearest parent.
    int blue;  // expected blue byte
  } cases[] = {
      {"<rect fill=\"#000009\" width=\"1\" height=\"1\"/>", 1},            // type rule beats attribute
      {"<rect class=\"c\" width=\"1\" height=\"1\"/>", 2},                  // class beats type
      {"<rect class=\"c\" id=\"i\" width=\"1\" height=\"1\"/>", 3},         // id beats class
      {"<g><rect class=\"d\" width=\"1\" height=\"1\"/></g>", 4},            // descendant + class + type
      {"<rect id=\"i\" style=\"fill:#000008\" width=\"1\" height=\"1\"/>", 8},  // style attribute beats id
      {"<rect class=\"imp\" style=\"fill:#000008\" width=\"1\" height=\"1\"/>", 5},  // !important wins
      {"<g><rect class=\"child\" width=\"1\" height=\"1\"/></g>", 6},
      {"<g class=\"outer\"><g><rect class=\"deep\" width=\"1\" height=\"1\"/></g></g>", 7},
  };
  for (const auto& c : cases) {
    Shape s = FirstShape(Svg(std::string(sheet) + c.element));
    ASSERT_EQ(s.fill.kind, FillKind::Solid) << c.element;
    // Scaling by 255 turns the channel back into a byte. Neighbouring rules differ by 1, so the
    // tolerance of 0.01 cannot confuse them.
    EXPECT_NEAR(s.fill.color.b * 255.0f, float(c.blue), 0.01f) << c.element;
  }
}

// Group opacity is not an inherited property; it multiplies down the tree and ends up in the alpha
// of each paint. Both groups together give 0.25 for the stroke, and the path's own fill-opacity
// halves that to 0.125 for the fill. The path's currentColor replaces the inherited blue with the
// lime set as color on the outer group.
TEST(SvgCascade, InheritanceCurrentColorAndOpacity) {
  Shape s = FirstShape(Svg(R"svg(<g fill="red" stroke="blue" stroke-width="4" color="lime" opacity="0.5" fill-rule="evenodd"
        stroke-linejoin="round" stroke-linecap="square" stroke-miterlimit="7">
        <g opacity="0.5"><path d="M0 0 L10 0 L10 10 Z" fill-opacity="0.5" stroke="currentColor"/></g></g>)svg"));
  ASSERT_EQ(s.fill.kind, FillKind::Solid);
  ExpectColor(s.fill.color, {1, 0, 0, 0.125f}, "fill: red x 0.5 x 0.5 x 0.5");
  EXPECT_EQ(s.fillRule, FillRule::EvenOdd);
  ASSERT_TRUE(s.pathProps.stroke);
  ExpectColor(s.pathProps.stroke->color, {0, 1, 0, 0.25f}, "stroke: currentColor x 0.25");
  EXPECT_FLOAT_EQ(s.pathProps.stroke->halfThickness, 2.0f);
  EXPECT_EQ(s.pathProps.stroke->join, LineJoin::Round);
  EXPECT_EQ(s.pathProps.stroke->cap, LineCap::Square);
  EXPECT_FLOAT_EQ(s.pathProps.stroke->miterLimit, 7.0f);
}

TEST(SvgCascade, NoneAndDefaults) {
  Shape plain = FirstShape(Svg("<rect width=\"1\" height=\"1\"/>"));
  ASSERT_EQ(plain.fill.kind, FillKind::Solid);
  ExpectColor(plain.fill.color, {0, 0, 0, 1}, "default fill is black");
  EXPECT_FALSE(plain.pathProps.stroke);
  // The stroke has a visible colour, so only the zero width can be the reason that none is drawn.
  Shape none = FirstShape(Svg("<rect width=\"1\" height=\"1\" style=\"fill:none;stroke:#fff;stroke-width:0\"/>"));
  EXPECT_EQ(none.fill.kind, FillKind::None);
  EXPECT_FALSE(none.pathProps.stroke);  // zero width draws no stroke
}

// Without coordinates the gradient runs across the shape's box from x = 10 to x = 30, so t = (x -
// 10) / 20 and y has no influence. The alpha is the stop's opacity times the fill-opacity: 1 x
// 0.5, 0.5 x 0.5, and in the middle 0.75 x 0.5 = 0.375. Mid grey there also shows that colours are
// mixed without weighting by alpha, which would give a darker 1/3.
TEST(SvgGradients, LinearBoundingBoxUnitsResolveAgainstTheShape) {
  Shape s = FirstShape(Svg(R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#000"/>
      <stop offset="100%" style="stop-color:#fff;stop-opacity:0.5"/></linearGradient></defs>
      <rect x="10" y="10" width="20" height="10" fill="url(#g)" fill-opacity="0.5"/>)svg"));
  ASSERT_EQ(s.fill.kind, FillKind::LinearGradient);
  ASSERT_EQ(s.fill.stops.size(), 2u);
  ExpectColor(s.fill.ColorAt({10, 15}), {0, 0, 0, 0.5f}, "left edge");
  ExpectColor(s.fill.ColorAt({30, 15}), {1, 1, 1, 0.25f}, "right edge");
  ExpectColor(s.fill.ColorAt({20, 12}), {0.5f, 0.5f, 0.5f, 0.375f}, "middle");
}

// The radial gradient has no stops and takes them from a linear one through xlink:href. Its
// transform moves the centre from 50 to 55, so t = (x - 55) / 10 along y = 50.
TEST(SvgGradients, RadialUserSpaceWithReferencedStopsAndSpread) {
  Shape s = FirstShape(Svg(R"svg(<defs><linearGradient id="base"><stop offset="0" stop-color="red"/>
      <stop offset="1" stop-color="blue"/></linearGradient>
      <radialGradient id="r" xlink:href="#base" xmlns:xlink="http://www.w3.org/1999/xlink" gradientUnits="userSpaceOnUse"
        cx="50" cy="50" r="10" spreadMethod="reflect" gradientTransform="translate(5 0)"/></defs>
      <circle cx="55" cy="50" r="40" fill="url(#r)"/>)svg"));
  ASSERT_EQ(s.fill.kind, FillKind::RadialGradient);
  EXPECT_EQ(s.fill.addressing, GradientAddressing::Mirror);
  ExpectColor(s.fill.ColorAt({55, 50}), {1, 0, 0, 1}, "centre");
  ExpectColor(s.fill.ColorAt({65, 50}), {0, 0, 1, 1}, "radius");
  // Here t is 2, which reflects back to 0 and so to red; padding would stay blue. Repeating would
  // also start again at red, so the addressing check above is what tells the two apart.
  ExpectColor(s.fill.ColorAt({75, 50}), {1, 0, 0, 1}, "reflected back at twice the radius");
}

// Four ways to end up without a usable gradient. No stops at all paints nothing, which differs
// from a missing target, where the colour written after the url takes over.
TEST(SvgGradients, DegenerateGradients) {
  Shape one = FirstShape(Svg(R"svg(<linearGradient id="g"><stop offset="0" stop-color="lime"/></linearGradient>
      <rect width="5" height="5" fill="url(#g)"/>)svg"));
  ASSERT_EQ(one.fill.kind, FillKind::Solid);  // one stop paints its colour
  ExpectColor(one.fill.color, {0, 1, 0, 1}, "single stop");
  Shape empty = FirstShape(Svg(R"svg(<linearGradient id="g"/><rect width="5" height="5" fill="url(#g)"/>)svg"));
  EXPECT_EQ(empty.fill.kind, FillKind::None);
  Shape fallback = FirstShape(Svg(R"svg(<rect width="5" height="5" fill="url(#missing) #00f"/>)svg"));
  ASSERT_EQ(fallback.fill.kind, FillKind::Solid);
  ExpectColor(fallback.fill.color, {0, 0, 1, 1}, "fallback colour");
  // The two gradients refer to each other for stops that neither has. Following the references
  // must come to an end, and the result is the same as for a gradient without stops.
  Shape loop = FirstShape(Svg(R"svg(<linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/>
      <rect width="5" height="5" fill="url(#a)"/>)svg"));
  EXPECT_EQ(loop.fill.kind, FillKind::None);
}

}  // namespace
