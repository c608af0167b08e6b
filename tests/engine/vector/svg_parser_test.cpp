// The document -> scene mapping: which elements make nodes, path data, shapes,
// transforms, document information and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/vector/svg_parser.h"

namespace {

using engine::Vector2;
using namespace engine::vector;

// Checks with EXPECT because ASSERT macros return void and can't be used in a function that
// returns a value. After a failed parse the test therefore carries on with a default SceneInfo,
// and the parser's error text is in the test output.
SceneInfo ParseOk(const std::string& text) {
  ParseResult r = SvgParser::Parse(text);
  EXPECT_TRUE(r.scene.has_value()) << r.error;
  if (!r.scene) return {};
  return std::move(*r.scene);
}

// Declares the xlink prefix so that bodies can use xlink:href. The attributes argument replaces
// the default viewBox instead of adding to it, so a call that passes only a width and height tests
// a document without a viewBox.
std::string Svg(const std::string& body, const std::string& attributes = "viewBox=\"0 0 100 100\"") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + attributes +
         ">" + body + "</svg>";
}

// Definitions (defs, symbol, clipPath, mask, pattern, filter), descriptive elements and text must
// add no node. The indices into root.children below rely on that, since they count only the six
// elements that remain.
TEST(SvgParserStructure, RenderingElementsBecomeNodesInDocumentOrder) {
  SceneInfo info = ParseOk(Svg(R"svg(
    <title>t</title><desc>d</desc><metadata/><style>.a{fill:red}</style>
    <defs><linearGradient id="g"><stop offset="0"/><stop offset="1"/></linearGradient>
          <path id="p" d="M0 0 L10 0 L10 10 Z"/></defs>
    <symbol id="s"><rect width="5" height="5"/></symbol>
    <clipPath id="c"><rect width="5" height="5"/></clipPath><mask id="m"/><pattern id="pt"/><filter id="f"/>
    <g id="layer0" transform="translate(5 6)">
      <path d="M0 0 L10 0 L10 10 Z M20 20 L30 20 L30 30 Z"/>
      <rect x="1" y="2" width="3" height="4" rx="1"/>
    </g>
    <g id="layer1"><circle cx="5" cy="5" r="2"/><ellipse cx="1" cy="1" rx="2" ry="1"/><line x1="0" y1="0" x2="5" y2="5"/>
      <polyline points="0 0 1 1 2 0"/><polygon points="0,0 4,0 4,4"/></g>
    <use xlink:href="#p" x="3"/><use href="#s" width="10" height="10"/>
    <a><image href="data:image/png;base64,AAAA" width="4" height="4"/></a>
    <svg x="50" width="50" height="50" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>
    <text>skipped</text>)svg"));
  ASSERT_TRUE(info.scene.root);
  const SceneNode& root = *info.scene.root;
  EXPECT_EQ(root.transform, engine::Matrix2D::Identity());
  ASSERT_EQ(root.children.size(), 6u);  // layer0, layer1, use, use, a, svg
  const SceneNode& layer0 = *root.children[0];
  EXPECT_EQ(layer0.transform, engine::Matrix2D::Translate({5, 6}));
  ASSERT_EQ(layer0.children.size(), 2u);
  ASSERT_EQ(layer0.children[0]->shapes.size(), 1u);
  EXPECT_EQ(layer0.children[0]->shapes[0].contours.size(), 2u);  // two subpaths, one shape
  // Four sides and four corner arcs. Only rx is given, so ry follows it. A radius of 1 in a 3 by 4
  // rect leaves straight pieces of length 1 and 2, so no side vanishes.
  EXPECT_EQ(layer0.children[1]->shapes[0].contours[0].segments.size(), 8u);  // rounded rect
  const SceneNode& layer1 = *root.children[1];
  ASSERT_EQ(layer1.children.size(), 5u);
  for (const auto& child : layer1.children) EXPECT_EQ(child->shapes.size(), 1u);
  EXPECT_FALSE(layer1.children[2]->shapes[0].contours[0].closed);  // line
  EXPECT_FALSE(layer1.children[3]->shapes[0].contours[0].closed);  // polyline
  EXPECT_TRUE(layer1.children[4]->shapes[0].contours[0].closed);   // polygon
  const SceneNode& use = *root.children[2];
  // The x of the use element becomes a translation on its own node, and the referenced path hangs
  // below it as a child. The target in defs gets no entry in nodeIDs, as the last check shows.
  EXPECT_EQ(use.transform, engine::Matrix2D::Translate({3, 0}));
  ASSERT_EQ(use.children.size(), 1u);
  EXPECT_EQ(use.children[0]->shapes.size(), 1u);
  const SceneNode& symbolUse = *root.children[3];
  ASSERT_EQ(symbolUse.children.size(), 1u);
  // A used symbol adds a level: the use node holds a node for the symbol, which in turn holds the
  // rect.
  EXPECT_EQ(symbolUse.children[0]->children.size(), 1u);
  const SceneNode& link = *root.children[4];
  ASSERT_EQ(link.children.size(), 1u);
  EXPECT_TRUE(link.children[0]->shapes.empty());  // image: a node without shapes
  const SceneNode& nested = *root.children[5];
  // The inner viewBox of 10 by 10 fills a 50 by 50 viewport, which scales by 5, and x="50" then
  // shifts it: 10 * 5 + 50 = 100 across and 10 * 5 = 50 down.
  EXPECT_EQ(nested.transform.MultiplyPoint({10, 10}), Vector2(100, 50));
  EXPECT_EQ(info.nodeIDs.count("layer0"), 1u);
  // The map points at the very nodes the tree owns, not at copies, so its pointers are only good
  // while the scene lives.
  EXPECT_EQ(info.nodeIDs.at("layer1"), root.children[1].get());
  EXPECT_EQ(info.nodeIDs.count("p"), 0u);  // inside defs: no node of its own
}

TEST(SvgParserStructure, ViewBoxAndViewport) {
  // Lengths are converted at 96 units per inch, so 2in is 192 and 72pt, one inch, is 96. Without a
  // viewBox the box starts at the origin and takes the size of the viewport. A percentage width
  // has nothing to refer to here, so the viewport falls back to the viewBox size.
  struct Case {
    const char* attributes;
    engine::Rect viewBox;
    Vector2 viewport;
  } cases[] = {
      {"viewBox=\"0 0 512 512\"", {0, 0, 512, 512}, {512, 512}},
      {"viewBox=\"10 20 30 40\" width=\"60\" height=\"80px\"", {10, 20, 30, 40}, {60, 80}},
      {"width=\"2in\" height=\"72pt\"", {0, 0, 192, 96}, {192, 96}},
      {"viewBox=\"0,0,100,50\" width=\"100%\"", {0, 0, 100, 50}, {100, 50}},
  };
  for (const Case& c : cases) {
    SceneInfo info = ParseOk(Svg("", c.attributes));
    EXPECT_EQ(info.viewBox, c.viewBox) << c.attributes;
    EXPECT_EQ(info.viewportSize, c.viewport) << c.attributes;
  }
}

TEST(SvgParserStructure, UseLoopsAndMissingTargetsAreCut) {
  engine::LogCapture capture;
  ParseResult r = SvgParser::Parse(Svg(R"svg(<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/></g>
                                          <use href="#self" id="self"/><use href="#nothing"/>)svg"));
  ASSERT_TRUE(r.scene);
  // Two groups and two use elements. A use whose target is missing, or which refers to itself,
  // still keeps its own node and only loses the content it would have pulled in. Without the cut,
  // a and b would expand each other without end.
  EXPECT_EQ(r.scene->scene.root->children.size(), 4u);
  EXPECT_FALSE(r.warnings.empty());
}

TEST(SvgParserStructure, DisplayNoneAndUnknownElementsMakeNoNode) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<rect width="1" height="1" display="none"/><foo/><inkscape:bar/>
                                          <g style="display:none"><rect width="1" height="1"/></g><rect width="1" height="1"/>)svg"));
  ASSERT_TRUE(r.scene);
  // Only the last rect counts. display:none removes an element whether it comes from an attribute
  // or from a style, and on a group it removes the whole subtree. The inkscape prefix is not
  // declared by Svg(), yet the document must still parse.
  EXPECT_EQ(r.scene->scene.root->children.size(), 1u);
}

// The segments and closed lists run in parallel, one entry per expected contour. An empty segments
// list means that the path must give no shape, and lastPoint is then not looked at.
struct PathCase {
  const char* d;
  std::vector<size_t> segments;  // per contour
  std::vector<bool> closed;
  Vector2 lastPoint;  // end of the last segment of the last contour
};

TEST(SvgPathData, CommandsBecomeAbsoluteCubics) {
  // Z adds a closing line only when the pen is not already at the start, so the first two paths
  // both have three segments. A relative move after z counts from the start of the closed subpath:
  // 10 10 plus 1 1 gives 11 11. Drawing on after Z without a move opens a new contour at that
  // start. In "L1.5.5" the second point begins a new number, giving 1.5 and 0.5. Arcs are split
  // into pieces of at most a quarter turn, so a half circle takes two.
  const PathCase cases[] = {
      {"M0 0 L10 0 L10 10 Z", {3}, {true}, {0, 0}},
      {"M0 0 L10 0 L10 10 L0 0 Z", {3}, {true}, {0, 0}},
      {"M0 0 H10 V10 H0 Z", {4}, {true}, {0, 0}},
      {"m10 10 l5 0 0 5 z m1 1 h1 v1 z", {3, 3}, {true, true}, {11, 11}},
      {"M0,0 10,0 10,10", {2}, {false}, {10, 10}},
      {"M0 0 C 1 1 2 1 3 0 S 5 -1 6 0", {2}, {false}, {6, 0}},
      {"M0 0 Q 1 1 2 0 T 4 0", {2}, {false}, {4, 0}},
      {"M0 0L1.5.5", {1}, {false}, {1.5f, 0.5f}},
      {"M0 0l-.5-.5", {1}, {false}, {-0.5f, -0.5f}},
      {"M1e1 0 L2E1 1e-0", {1}, {false}, {20, 1}},
      {"M0 0 A10 10 0 0 1 20 0", {2}, {false}, {20, 0}},
      {"M0 0 a5 5 0 1 0 0.01 0", {4}, {false}, {0.01f, 0}},
      {"M0 0 A0 5 0 0 1 20 0", {1}, {false}, {20, 0}},  // zero radius: a line
      {"M0 0 L10 0 L10 x 20", {1}, {false}, {10, 0}},    // error: kept up to it
      {"M0 0 L10 0 Z L5 5", {2, 1}, {true, false}, {5, 5}},
      {"", {}, {}, {0, 0}},
      {"L10 10", {}, {}, {0, 0}},
  };
  for (const PathCase& c : cases) {
    SceneInfo info = ParseOk(Svg(std::string("<path d=\"") + c.d + "\"/>"));
    const SceneNode& node = *info.scene.root->children.at(0);
    // Empty data, or data that does not begin with a move, still makes a node, but one without
    // shapes.
    if (c.segments.empty()) {
      EXPECT_TRUE(node.shapes.empty()) << c.d;
      continue;
    }
    ASSERT_EQ(node.shapes.size(), 1u) << c.d;
    const auto& contours = node.shapes[0].contours;
    // Has to stop the test on a mismatch, because the loop below indexes c.segments and c.closed
    // by contour.
    ASSERT_EQ(contours.size(), c.segments.size()) << c.d;
    for (size_t i = 0; i < contours.size(); ++i) {
      EXPECT_EQ(contours[i].segments.size(), c.segments[i]) << c.d << " contour " << i;
      EXPECT_EQ(contours[i].closed, c.closed[i]) << c.d;
      // Neighbouring segments must share their end point exactly, without a tolerance, and a
      // closed contour must end exactly on its first point.
      for (size_t s = 1; s < contours[i].segments.size(); ++s)
        EXPECT_EQ(contours[i].segments[s].p0, contours[i].segments[s - 1].p3) << c.d;
      if (contours[i].closed) {
        EXPECT_EQ(contours[i].segments.back().p3, contours[i].segments.front().p0) << c.d;
      }
    }
    Vector2 last = contours.back().segments.back().p3;
    EXPECT_NEAR(last.x, c.lastPoint.x, 1e-4) << c.d;
    EXPECT_NEAR(last.y, c.lastPoint.y, 1e-4) << c.d;
  }
}

TEST(SvgPathData, ArcsFollowTheirCircle) {
  // Sweep flag 1 from (0,0) to (20,0) about (10,0): through (10,-10) in y-down SVG space.
  SceneInfo info = ParseOk(Svg("<path d=\"M0 0 A10 10 0 0 1 20 0\"/>"));
  const auto& segments = info.scene.root->children[0]->shapes[0].contours[0].segments;
  for (const auto& s : segments)
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
      Vector2 p = s.Evaluate(t);
      // A cubic can only approximate an arc. For a quarter circle the error is about 0.03% of the
      // radius, some 0.003 here, which fits within the 0.01 allowed.
      EXPECT_NEAR((p - Vector2(10, 0)).Magnitude(), 10.0f, 0.01f);
      EXPECT_LE(p.y, 1e-4f);
    }
  // The half circle is split in the middle, so the first cubic ends at the top of the arc, (10,
  // -10).
  EXPECT_NEAR(segments[0].p3.y, -10.0f, 1e-3f);
}

TEST(SvgParserShapes, BasicShapeGeometry) {
  SceneInfo info = ParseOk(Svg(R"svg(<rect x="1" y="2" width="3" height="4"/><circle cx="5" cy="6" r="2"/>
      <rect width="0" height="5"/><circle r="-1"/><rect width="10" height="10" rx="20"/>)svg"));
  const auto& root = *info.scene.root;
  // Elements with an unusable size keep their node and only lose the shape, so the indices below
  // follow document order.
  ASSERT_EQ(root.children.size(), 5u);
  const auto& rect = root.children[0]->shapes.at(0).contours.at(0).segments;
  ASSERT_EQ(rect.size(), 4u);
  EXPECT_EQ(rect[0].p0, Vector2(1, 2));
  // The second side ends at the corner opposite the start: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(rect[1].p3, Vector2(4, 6));
  const auto& circle = root.children[1]->shapes.at(0).contours.at(0).segments;
  for (const auto& s : circle) EXPECT_NEAR((s.Evaluate(0.5f) - Vector2(5, 6)).Magnitude(), 2.0f, 0.002f);
  EXPECT_TRUE(root.children[2]->shapes.empty());  // zero size draws nothing
  EXPECT_TRUE(root.children[3]->shapes.empty());
  // The radius of 20 is cut to half the side, 5, and ry follows. The straight sides then have no
  // length and are left out, which leaves the four corner arcs.
  EXPECT_EQ(root.children[4]->shapes.at(0).contours.at(0).segments.size(), 4u);  // rx clamped: an ellipse
}

TEST(SvgParserShapes, TransformsCompose) {
  struct Case {
    const char* transform;
    Vector2 in, out;
  } cases[] = {
      {"translate(10)", {1, 1}, {11, 1}},
      {"translate(10,20) scale(2)", {1, 1}, {12, 22}},
      {"scale(2 3)", {1, 1}, {2, 3}},
      {"rotate(90)", {1, 0}, {0, 1}},
      {"rotate(90 5 5)", {5, 0}, {10, 5}},
      {"matrix(1 0 0 1 3 4)", {0, 0}, {3, 4}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"translate(1,1)translate(1,1)", {0, 0}, {2, 2}},
      {"bogus(3)", {1, 1}, {1, 1}},  // a bad transform is ignored as a whole
  };
  for (const Case& c : cases) {
    SceneInfo info = ParseOk(Svg(std::string("<g transform=\"") + c.transform + "\"/>"));
    Vector2 p = info.scene.root->children.at(0)->transform.MultiplyPoint(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-4) << c.transform;
    EXPECT_NEAR(p.y, c.out.y, 1e-4) << c.transform;
  }
}

TEST(SvgParserErrors, DocumentProblemsGiveAClearError) {
  // Has to exist before the parse calls, so that it can catch what they log. The check after the
  // loop needs one matching message from the whole run, not one per document.
  engine::LogCapture capture;
  const char* cases[] = {"", "not xml at all", "<svg><g></svg>", "<html/>", "<?xml version=\"1.0\"?>"};
  for (const char* text : cases) {
    ParseResult r = SvgParser::Parse(text);
    EXPECT_FALSE(r.scene.has_value()) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "[Vector] Cannot read SVG"));
}

TEST(SvgParserErrors, BadValuesAreSkippedNotFatal) {
  ParseResult r = SvgParser::Parse(Svg(R"svg(<rect width="abc" height="5"/><circle r="1e999"/>
      <path d="M 1e40 0 L 0 0 L 5 5"/><polygon points="1 2 3"/><rect width="5" height="5" fill="url(#missing)"/>)svg"));
  ASSERT_TRUE(r.scene);
  // Each of the five elements keeps its node in spite of a bad value: text for a number, numbers
  // too large for a float (1e40 against a maximum of about 3.4e38), an odd count of coordinates,
  // and a reference to nothing.
  EXPECT_EQ(r.scene->scene.root->children.size(), 5u);
  EXPECT_FALSE(r.warnings.empty());
}

TEST(SceneModel, CloneAndFromShapeAreDeep) {
  SceneInfo info = ParseOk(Svg("<g><rect width=\"1\" height=\"1\"/></g>"));
  Scene copy = info.scene.Clone();
  ASSERT_TRUE(copy.root);
  EXPECT_NE(copy.root->children[0].get(), info.scene.root->children[0].get());
  // A reference into info, which must stay alive while the shape is used.
  const Shape& shape = info.scene.root->children[0]->children[0]->shapes[0];
  // The shape sits directly on the root node, which also takes the transform, so there is no child
  // level to walk.
  Scene single = Scene::FromShape(shape, engine::Matrix2D::Translate({1, 2}));
  ASSERT_EQ(single.root->shapes.size(), 1u);
  EXPECT_EQ(single.root->transform, engine::Matrix2D::Translate({1, 2}));
}

}  // namespace
