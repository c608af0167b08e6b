/*
 * Runs stacks of overlapping squares through the flattening step and the document builder, and
 * checks the results by area, rings and sample points. Shapes are listed bottom first, so a later
 * one cuts away what lies under it. The squares have round sizes, which lets the expected areas be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "app/artwork-maker/artwork_builder.h"
#include "app/artwork-maker/planar_map.h"

namespace artwork {
namespace {

Ring Square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }

LayeredShape Shape(Ring ring, engine::Color color) {
  LayeredShape s;
  s.region.rings.push_back(std::move(ring));
  s.fill.color = color;
  return s;
}

const engine::Color kRed(0.9f, 0.2f, 0.2f), kBlue(0.2f, 0.3f, 0.9f), kGreen(0.2f, 0.8f, 0.3f);

TEST(PlanarMapTest, LaterShapesCutEarlierOnesSoNothingOverlaps) {
  std::vector<LayeredShape> shapes{Shape(Square(0, 0, 100), kRed), Shape(Square(25, 25, 50), kBlue)};
  std::vector<PlanarPiece> pieces = PlanarMap::Flatten(shapes, {});
  ASSERT_EQ(pieces.size(), 2u);
  // The red square keeps a frame with a hole where the blue one lies.
  EXPECT_NEAR(Area(pieces[0].region), 10000.0 - 2500.0, 1e-3);
  // One ring is the outer square, the other the 50 x 50 hole, so 7500 of the red is left.
  EXPECT_EQ(pieces[0].region.rings.size(), 2u);
  EXPECT_FALSE(Contains(pieces[0].region, {50, 50}));
  EXPECT_TRUE(Contains(pieces[1].region, {50, 50}));
}

TEST(PlanarMapTest, CountsHiddenShapesAndJoinsTouchingRegionsOfOneFill) {
  // Green spans 10 to 20 and lies wholly under the first red square, which comes after it, so it
  // counts as hidden. The two reds meet along x = 50 and become one piece of 2 x 2500 = 5000.
  std::vector<LayeredShape> shapes{Shape(Square(10, 10, 10), kGreen), Shape(Square(0, 0, 50), kRed),
                                   Shape(Square(50, 0, 50), kRed)};
  PlanarStats stats;
  std::vector<PlanarPiece> joined = PlanarMap::Flatten(shapes, {}, &stats);
  EXPECT_EQ(stats.hidden, 1);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_NEAR(Area(joined[0].region), 5000.0, 1e-3);

  PlanarOptions apart;
  // The covered green square yields no piece here either, so a count of two means the reds stayed
  // apart.
  apart.mergeTouching = false;
  EXPECT_EQ(PlanarMap::Flatten(shapes, apart).size(), 2u);
}

TEST(PlanarMapTest, SmallRegionsJoinTheNeighbourTheyShareMostWith) {
  // A 2 x 2 speck on the border of a blue and a green square.
  std::vector<LayeredShape> shapes{Shape(Square(0, 0, 50), kBlue), Shape(Square(50, 0, 50), kGreen),
                                   Shape({{49, 20}, {51, 20}, {51, 22}, {49, 22}}, kRed)};
  PlanarOptions options;
  // The speck covers 2 x 2 = 4, just under this limit. It shares a border of length 4 with each
  // square, so the test checks the total area and not which of them takes it.
  options.minRegionArea = 5.0;
  PlanarStats stats;
  std::vector<PlanarPiece> pieces = PlanarMap::Flatten(shapes, options, &stats);
  EXPECT_EQ(stats.absorbed, 1);
  ASSERT_EQ(pieces.size(), 2u);
  double total = 0;
  for (const PlanarPiece& p : pieces) total += Area(p.region);
  EXPECT_NEAR(total, 5000.0, 1e-3);  // nothing lost, nothing doubled
}

TEST(ArtworkBuilderTest, MarkersSitInsideTheirRegionsAndBlackTakesNone) {
  std::vector<LayeredShape> shapes{Shape(Square(0, 0, 100), kRed), Shape(Square(40, 40, 20), engine::Color::Black()),
                                   Shape(Square(70, 70, 20), engine::Color::White())};
  BuildReport report;
  ArtworkDocument doc = ArtworkBuilder::Build(shapes, {}, {}, &report);
  ASSERT_EQ(doc.shapes.size(), 3u);
  // Red and white take a number, black does not.
  EXPECT_EQ(report.numbered, 2);
  for (const ArtworkShape& s : doc.shapes) {
    if (!s.numbered) {
      EXPECT_EQ(s.fill.color, engine::Color::Black());
      continue;
    }
    EXPECT_TRUE(LabelBoxFitter::Fits(s.region, s.label.box));
    // Opaque white would get a number only some of the time in the game.
    EXPECT_FALSE(s.fill.color.ApproximatelyEquals(engine::Color::White()));
  }
}

}  // namespace
}  // namespace artwork
