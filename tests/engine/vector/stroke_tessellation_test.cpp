// Stroke outlines: width, joins (miter with limit, round, bevel), caps, closed contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/vector/tessellator.h"
#include "tests/engine/vector/geometry_checks.h"

namespace {

using namespace vector_test;
using namespace engine::vector;

std::vector<Geometry> StrokeOf(const Polygon& points, bool closed, LineJoin join, LineCap cap, float miterLimit = 4) {
  Shape shape;
  BezierContour c;
  c.closed = closed;
  for (size_t i = 0; i + 1 < points.size(); ++i) c.segments.push_back(BezierSegment::Line(points[i], points[i + 1]));
  if (closed) c.segments.push_back(BezierSegment::Line(points.back(), points.front()));
  if (points.size() == 1) c.segments.push_back(BezierSegment::Line(points[0], points[0]));
  shape.contours.push_back(c);
  shape.pathProps.stroke = Stroke{engine::Color(0, 0, 0, 1), 5.0f, join, cap, miterLimit};
  std::vector<Geometry> out;
  TessellationOptions options;
  options.maxCordDeviation = 0.05f;
  Tessellator::TessellateShape(shape, engine::Matrix2D::Identity(), options, out);
  return out;
}

struct Probe {
  Vector2 point;
  bool covered;
};

void ExpectProbes(const std::vector<Geometry>& g, const std::vector<Probe>& probes, const std::string& name) {
  for (const Probe& p : probes)
    EXPECT_EQ(CoverCount(g, p.point) > 0, p.covered) << name << " at (" << p.point.x << ", " << p.point.y << ")";
}

TEST(StrokeTessellation, WidthAndCaps) {
  const Polygon line{{0, 0}, {100, 0}};
  const std::vector<Probe> body{{{50, 4.9f}, true}, {{50, -4.9f}, true}, {{50, 5.1f}, false}, {{50, -5.1f}, false}};
  struct Case {
    LineCap cap;
    std::vector<Probe> probes;
  } cases[] = {
      {LineCap::Butt, {{{-0.1f, 0}, false}, {{100.1f, 0}, false}, {{0.1f, 4.9f}, true}}},
      {LineCap::Square, {{{-4.9f, 4.9f}, true}, {{-5.1f, 0}, false}, {{104.9f, -4.9f}, true}, {{105.1f, 0}, false}}},
      {LineCap::Round, {{{-4.9f, 0}, true}, {{-3.3f, -3.5f}, true}, {{-4, -4}, false}, {{104, 4}, false}}},
  };
  for (const Case& c : cases) {
    auto g = StrokeOf(line, false, LineJoin::Miter, c.cap);
    ASSERT_EQ(g.size(), 1u);
    ExpectProbes(g, body, "body");
    ExpectProbes(g, c.probes, "cap " + std::to_string(int(c.cap)));
  }
}

TEST(StrokeTessellation, JoinsOnTheOuterSide) {
  const Polygon corner{{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    LineJoin join;
    float miterLimit;
    std::vector<Probe> probes;
  } cases[] = {
      {LineJoin::Miter, 4, {{{104.5f, -4.0f}, true}, {{105.5f, -4.5f}, false}}},
      {LineJoin::Bevel, 4, {{{101, -1}, true}, {{104, -4}, false}}},
      {LineJoin::Round, 4, {{{103, -3}, true}, {{104, -4}, false}}},
      {LineJoin::Miter, 1.2f, {{{104, -4}, false}}},  // 90 degrees needs 1.414: bevelled
  };
  for (const Case& c : cases) {
    auto g = StrokeOf(corner, false, c.join, LineCap::Butt, c.miterLimit);
    ExpectProbes(g, c.probes, "join " + std::to_string(int(c.join)));
    ExpectProbes(g, {{{95.5f, 50}, true}, {{50, 4.5f}, true}, {{94, 6}, false}}, "inner side");
  }
}

TEST(StrokeTessellation, SharpTurnsRespectTheMiterLimit) {
  const Polygon spike{{0, 0}, {100, 0}, {0, 10}};
  EXPECT_EQ(CoverCount(StrokeOf(spike, false, LineJoin::Miter, LineCap::Butt, 4), {110, 0.5f}), 0);
  EXPECT_GT(CoverCount(StrokeOf(spike, false, LineJoin::Miter, LineCap::Butt, 1000), {110, 0.5f}), 0);
}

TEST(StrokeTessellation, ClosedContoursJoinAtTheStart) {
  const Polygon square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  EXPECT_GT(CoverCount(StrokeOf(square, true, LineJoin::Miter, LineCap::Butt), {-4, -3.5f}), 0);
  EXPECT_EQ(CoverCount(StrokeOf(square, false, LineJoin::Miter, LineCap::Butt), {-4, -3.5f}), 0);
  EXPECT_EQ(CoverCount(StrokeOf(square, true, LineJoin::Miter, LineCap::Butt), {50, 50}), 0);
}

TEST(StrokeTessellation, ZeroLengthSubpathsShowTheirCap) {
  EXPECT_GT(CoverCount(StrokeOf({{10, 10}}, false, LineJoin::Miter, LineCap::Round), {12, 12}), 0);
  EXPECT_GT(CoverCount(StrokeOf({{10, 10}}, false, LineJoin::Miter, LineCap::Square), {14, 13}), 0);
  EXPECT_TRUE(StrokeOf({{10, 10}}, false, LineJoin::Miter, LineCap::Butt).empty());
}

// Round joins and caps make the stroke the points within half the width of the path, up
// to the tolerance: arcs cut into chords sag inwards, gentle turns drawn as shared miter
// corners bulge outwards, each by at most the tolerance. The corners that pieces, joins
// and caps share leave no gap anywhere along a zigzag, open or closed, at any tolerance
// (including tolerances above the half width, where a quarter turn is one chord).
TEST(StrokeTessellation, RoundStrokesCoverTheBandWithinTheTolerance) {
  // Sharp corners, and a run of gentle turns (a cut curve) with a short piece among them.
  const Polygon zigzag{{0, 0}, {30, 4}, {34, 30}, {10, 22}, {-6, 40}, {20, 44}, {26, 44.5f}, {31, 46}, {31.6f, 46.3f}, {36, 49}};
  struct Case {
    float tolerance;
    bool closed;
  } cases[] = {{0.05f, false}, {0.05f, true}, {1.0f, false}, {1.0f, true}, {8.0f, false}};
  const float w = 5.0f;
  for (const Case& c : cases) {
    Shape shape;
    BezierContour contour;
    contour.closed = c.closed;
    for (size_t i = 0; i + 1 < zigzag.size(); ++i)
      contour.segments.push_back(BezierSegment::Line(zigzag[i], zigzag[i + 1]));
    if (c.closed) contour.segments.push_back(BezierSegment::Line(zigzag.back(), zigzag.front()));
    shape.contours.push_back(contour);
    shape.pathProps.stroke = Stroke{engine::Color(0, 0, 0, 1), w, LineJoin::Round, LineCap::Round, 4};
    TessellationOptions options;
    options.maxCordDeviation = c.tolerance;
    std::vector<Geometry> g;
    Tessellator::TessellateShape(shape, engine::Matrix2D::Identity(), options, g);
    ASSERT_EQ(g.size(), 1u);
    Polygon path = zigzag;
    if (c.closed) path.push_back(zigzag.front());
    // An arc cut into chords sags inwards by at most the tolerance (the whole radius
    // when the tolerance is larger); a gentle turn's miter bulges by at most it.
    float inward = std::min(c.tolerance, w) + 0.02f, outward = c.tolerance + 0.02f;
    int wrong = 0;
    for (float y = -8; y <= 56; y += 0.37f)
      for (float x = -14; x <= 44; x += 0.37f) {
        float d = 1e30f;
        for (size_t i = 0; i + 1 < path.size(); ++i) d = std::min(d, DistanceToSegment({x, y}, path[i], path[i + 1]));
        bool covered = CoverCount(g, {x, y}) > 0;
        if ((d < w - inward && !covered) || (d > w + outward && covered)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "tolerance " << c.tolerance << (c.closed ? " closed" : " open");
  }
}

TEST(StrokeTessellation, StrokesScaleWithTheirTransform) {
  Shape shape;
  BezierContour c;
  c.segments.push_back(BezierSegment::Line({0, 0}, {10, 0}));
  shape.contours.push_back(c);
  shape.pathProps.stroke = Stroke{engine::Color(0, 0, 0, 1), 1.0f, LineJoin::Miter, LineCap::Butt, 4};
  std::vector<Geometry> out;
  Tessellator::TessellateShape(shape, engine::Matrix2D::Scale({2, 3}), TessellationOptions{}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_GT(CoverCount(out, {10, 2.9f}), 0);
  EXPECT_EQ(CoverCount(out, {10, 3.1f}), 0);
}

}  // namespace
