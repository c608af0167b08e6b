#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/base64.h"
#include "app/artwork-maker/geometry.h"
#include "app/artwork-maker/label_box.h"
#include "app/artwork-maker/pole_search.h"

namespace artwork {
namespace {

Ring Square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }

struct PoleCase {
  const char* name;
  Region region;
};

// The largest edge distance over a fine grid of inside points.
double BruteForceBest(const Region& region) {
  Bounds b = BoundsOf(region);
  double best = 0.0;
  for (double x = b.minX; x <= b.maxX; x += 0.25)
    for (double y = b.minY; y <= b.maxY; y += 0.25) best = std::max(best, SignedDistance(region, {x, y}));
  return best;
}

TEST(PoleSearchTest, FindsTheInsidePointFarthestFromEveryEdge) {
  // A frame (square with a square hole) has its pole in the band, not in the hole.
  Region frame{{Square(0, 0, 100), Square(20, 20, 60)}};
  Region lShape{{{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}}}};
  const PoleCase cases[] = {
      {"square", {{Square(0, 0, 10)}}},
      {"offset rectangle", {{{{10, 10}, {50, 10}, {50, 30}, {10, 30}}}}},
      {"frame with hole", frame},
      {"L shape", lShape},
      {"two islands", {{Square(0, 0, 10), Square(30, 0, 24)}}},
  };
  for (const PoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pole pole = PoleSearch::Find(c.region, 0.01);
    EXPECT_TRUE(Contains(c.region, pole.point));
    EXPECT_NEAR(pole.distance, DistanceToEdges(c.region, pole.point), 1e-9);
    EXPECT_GE(pole.distance, BruteForceBest(c.region) - 0.02);
  }
  // Known answers: the centre of a square; in the frame, a corner of the band, where
  // the circle touches two outer sides and the hole's corner (r = 20 (2 - sqrt 2)).
  EXPECT_NEAR(PoleSearch::Find(Region{{Square(0, 0, 10)}}, 0.001).distance, 5.0, 0.01);
  EXPECT_NEAR(PoleSearch::Find(frame, 0.001).distance, 20.0 * (2.0 - std::sqrt(2.0)), 0.01);
}

TEST(PoleSearchTest, EmptyAndDegenerateRegionsGiveNoInsidePoint) {
  EXPECT_LE(PoleSearch::Find(Region{}).distance, 0.0);
  Region line{{{{0, 0}, {10, 0}, {20, 0}}}};
  EXPECT_LE(PoleSearch::Find(line).distance, 0.0);
}

TEST(LabelBoxTest, TheBoxIsTheLargestSquareInsideAndHonoursTheCap) {
  Region square{{Square(0, 0, 40)}};
  LabelBox box = LabelBoxFitter::Fit(square, PoleSearch::Find(square, 0.01));
  ASSERT_TRUE(box.found);
  EXPECT_NEAR(box.Side(), 40.0, 0.2);  // a square fills a square
  EXPECT_TRUE(LabelBoxFitter::Fits(square, box.box));

  LabelBox capped = LabelBoxFitter::Fit(square, PoleSearch::Find(square, 0.01), 12.0);
  EXPECT_NEAR(capped.Side(), 12.0, 1e-9);

  // In a frame the box must stay in the band and never cover the hole.
  Region frame{{Square(0, 0, 100), Square(20, 20, 60)}};
  LabelBox inBand = LabelBoxFitter::Fit(frame, PoleSearch::Find(frame, 0.01));
  ASSERT_TRUE(inBand.found);
  EXPECT_LE(inBand.Side(), 20.0 + 1e-6);
  EXPECT_GT(inBand.Side(), 14.0);
  EXPECT_TRUE(LabelBoxFitter::Fits(frame, inBand.box));
  EXPECT_FALSE(LabelBoxFitter::Fits(frame, Bounds{30, 30, 40, 40}));  // inside the hole
}

TEST(GeometryTest, SimplifyKeepsCornersAndDropsCollinearPoints) {
  Ring ring{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}};
  Ring simple = SimplifyRing(ring, 0.01);
  EXPECT_EQ(simple.size(), 4u);
  EXPECT_NEAR(std::fabs(SignedArea(simple)), 100.0, 1e-9);
}

TEST(Base64Test, RoundTripsEveryPaddingAndRejectsBadText) {
  for (std::string text : {"", "a", "ab", "abc", "abcd", "any carnal pleasure."}) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string encoded = engine::Base64::Encode(bytes);
    auto decoded = engine::Base64::Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << text;
    EXPECT_EQ(*decoded, bytes);
  }
  EXPECT_EQ(engine::Base64::Encode(std::vector<uint8_t>{'M', 'a'}), "TWE=");
  for (const char* bad : {"TW=E", "T!E=", "TWE=TWE="}) EXPECT_FALSE(engine::Base64::Decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace artwork
